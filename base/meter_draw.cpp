// Level bar, marker, text and scale drawing.
#include "base/meter_draw.h"

#include "base/settings.h"
#include "base/meter_display.h"
#include "base/meter_geometry.h"

#include <cstring>

namespace {

constexpr COLORREF kGreen = RGB(0, 220, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A rectangle in the nearest device colour, outlined with the context's pen.
void fill(gdi::HDC hDC, const RECT& r, COLORREF color) {
    // The nearest device colour gives a solid fill where the plain colour could come out dithered.
    gdi::HBRUSH brush = gdi::create_solid_brush(gdi::get_nearest_color(hDC, color));
    gdi::HGDIOBJ old = gdi::select_object(hDC, brush);
    gdi::rectangle(hDC, r.left, r.top, r.right, r.bottom);
    // The old brush goes back first, since GDI does not delete an object that is still selected
    // into a context.
    gdi::select_object(hDC, old);
    gdi::delete_object(brush);
}

} // namespace

MeterScale current_scale() {
    return {settings.LMyscmax, settings.LMyscmin, settings.LMyswitch};
}

void Level_Bar(gdi::HDC hDC, uint16_t level, RECT bar) {
    // The fills depend on texthight, so the display font must have been measured before a bar is
    // drawn.
    const BarFills f = bar_fills(level, bar, meter_display.texthight, current_scale());
    fill(hDC, f.green, kGreen);
    if (f.has_red) fill(hDC, f.red, kRed);
    fill(hDC, f.black, kBlack);
}

void Level_Text(gdi::HDC hDC, uint16_t level, int16_t x, int16_t y, int16_t textbr, uint16_t ovr) {
    gdi::set_text_align(hDC, gdi::TA_CENTER | gdi::TA_TOP);
    char text[16];
    level_text(level, ovr, text, sizeof text);
    // The box is always filled, so a shorter text erases a longer one.
    const RECT box = level_text_box(x, y, textbr, meter_display.texthight);
    // ETO_OPAQUE fills the box with the background colour, and ETO_CLIPPED cuts off text wider
    // than the box.
    gdi::ext_text_out(hDC, x, y, gdi::ETO_OPAQUE | gdi::ETO_CLIPPED, &box, text, int(std::strlen(text)));
}

void Level_Marker(gdi::HDC hDC, uint16_t level, RECT bar) {
    const MarkerShape m = marker_shape(level, bar, meter_display.texthight, current_scale());
    // Leaves before a brush exists, so there is nothing to release on this path.
    if (!m.shown) return;
    gdi::HBRUSH brush = gdi::create_solid_brush(gdi::get_nearest_color(hDC, m.red ? kRed : kGreen));
    gdi::HGDIOBJ old = gdi::select_object(hDC, brush);
    gdi::polygon(hDC, m.points, 6);
    gdi::select_object(hDC, old);
    gdi::delete_object(brush);
}

void Gen_Scal(gdi::HDC hDC, int16_t n, RECT firstbar, int16_t dist, int16_t text) {
    // TA_RIGHT makes l.x the right end of a label, as scale_plan computes it. The alignment stays
    // set afterwards; Level_Text sets its own on each call.
    gdi::set_text_align(hDC, gdi::TA_RIGHT | gdi::TA_TOP);
    gdi::HPEN pen = gdi::create_pen(gdi::PS_SOLID, 1, kBlack);
    gdi::HGDIOBJ old = gdi::select_object(hDC, pen);
    const ScalePlan plan = scale_plan(n, firstbar, dist, text, meter_display.texthight, current_scale());
    for (const ScaleLabel& l : plan.labels)
        gdi::text_out(hDC, l.x, l.y, l.text, int(std::strlen(l.text)));
    // line_to leaves out its end point, so a mark covers l.x1 up to l.x2 - 1.
    for (const ScaleLine& l : plan.lines) {
        gdi::move_to(hDC, l.x1, l.y);
        gdi::line_to(hDC, l.x2, l.y);
    }
    gdi::select_object(hDC, old);
    gdi::delete_object(pen);
}
