// Paint of the level meter pages and the context of their direct updates.
#include "meters/level_paint.h"

#include "base/settings.h"
#include "base/meter_display.h"
#include "base/meter_draw.h"
#include "meters/meter_layout.h"
#include "platform/user.h"

#include <cstring>

namespace {

// Draws the fixed page of a level meter and provides contexts for the updates on top of it.
// paint_level_meter measures the display font, lets level_layout fill meter_display, and draws
// scale, legends and frames from that layout. open_meter_dc and draw_error_text read the same
// stored layout, so the page has to be painted before the first update. Both paths share the
// context setup and the font handling, which keeps updates aligned with the page.
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

void setup(gdi::HDC hdc, int16_t cyClient) {
    gdi::set_bk_color(hdc, gdi::get_sys_color(COLOR_BTNFACE));
    gdi::set_map_mode(hdc, gdi::MM_TEXT);
    // The origin lies at the lower left but y still grows downwards, so visible points have
    // negative y: with a height of 300, y = -100 is 200 pixels below the top.
    gdi::set_viewport_org(hdc, 0, cyClient);
    gdi::set_text_color(hdc, kBlack);
}

// The font is made anew for each context, so a changed settings.lf takes effect with the next one.
void select_font(gdi::HDC hdc, MeterDc& dc) {
    dc.font = gdi::create_font_indirect(&settings.lf);
    if (dc.font) dc.oldfont = gdi::select_object(hdc, dc.font); // else the context's font stays
}

void unselect_font(gdi::HDC hdc, MeterDc& dc) {
    if (!dc.font) return;
    // The old font goes back first, because a font must not be deleted while it is selected in a
    // context.
    gdi::select_object(hdc, dc.oldfont);
    gdi::delete_object(dc.font);
    dc.font = dc.oldfont = nullptr;
}

void out(gdi::HDC hdc, int x, int y, const char* text) {
    gdi::text_out(hdc, int16_t(x), int16_t(y), text, int(std::strlen(text)));
}

int16_t text_width(gdi::HDC hdc, const char* text) {
    return gdi::get_text_extent(hdc, text, int(std::strlen(text))).cx;
}

// Legends: "dB " over the scale, the bar names under the bars.
void legends(gdi::HDC hdc, int nbars) {
    const MeterDisplay& d = meter_display;
    const int left = d.level_bars.left, top = d.level_bars.top, bottom = d.level_bars.bottom;
    const int th = d.texthight, b = d.barbr;
    gdi::set_text_align(hdc, gdi::TA_RIGHT | gdi::TA_TOP);
    out(hdc, left, top - (3 * th) / 2, "dB ");
    gdi::set_text_align(hdc, gdi::TA_CENTER | gdi::TA_TOP);
    // barbr is half the distance between bar centres. With b = 20 the four centres are at 20, 60,
    // 100 and 140 from the left edge; LEFT at 40 and RIGHT at 120 stand in the middle of their
    // pairs.
    if (nbars == 4) {
        static const char* const names[4] = {"RMS", "PEAK", "PEAK", "RMS"};
        for (int k = 0; k < 4; ++k)
            out(hdc, left + (2 * k + 1) * b, bottom + th / 2, names[k]);
        const int y = bottom + int(1.6 * th);
        out(hdc, left + 2 * b, y, "LEFT");
        out(hdc, left + 6 * b, y, "RIGHT");
    } else {
        out(hdc, left + b, bottom + th / 2, "LEFT");
        out(hdc, left + 3 * b, bottom + th / 2, "RIGHT");
    }
}

// A sunken frame around each bar: shadow on the left and top, white on the right and bottom.
void frames(gdi::HDC hdc, int nbars) {
    const MeterDisplay& d = meter_display;
    const int left = d.level_bars.left, b = d.barbr;
    const int16_t y1 = int16_t(d.level_bars.top - d.texthight / 2);
    const int16_t y2 = int16_t(d.level_bars.bottom + d.texthight / 3);
    gdi::HPEN shadow = gdi::create_pen(gdi::PS_SOLID, 1, gdi::get_sys_color(COLOR_BTNSHADOW));
    gdi::HPEN white = gdi::create_pen(gdi::PS_SOLID, 1, kWhite);
    gdi::HGDIOBJ old = gdi::select_object(hdc, shadow);
    // m runs over the odd numbers, so m * b is a bar's centre, and the frame reaches 0.9 b to each
    // side. With b = 20 the first spans 2 to 38 and the second 42 to 78. Multiplying before
    // dividing by 10 keeps the tenths in integer arithmetic.
    for (int m = 1; m < 2 * nbars; m += 2) {
        const int16_t x1 = int16_t(left + ((10 * m - 9) * b) / 10);
        const int16_t x2 = int16_t(left + ((10 * m + 9) * b) / 10);
        gdi::select_object(hdc, shadow);
        gdi::move_to(hdc, x1, y2);
        gdi::line_to(hdc, x1, y1);
        gdi::line_to(hdc, x2, y1);
        gdi::select_object(hdc, white);
        gdi::move_to(hdc, x2, y1);
        gdi::line_to(hdc, x2, y2);
        gdi::line_to(hdc, x1, y2);
    }
    // Deselects the white pen so that both pens can be deleted.
    gdi::select_object(hdc, old);
    gdi::delete_object(shadow);
    gdi::delete_object(white);
}

} // namespace

void paint_level_meter(HWND hWnd, int nbars) {
    // The size is taken from rcPaint below, so the whole client area must be invalid; otherwise a
    // partly uncovered window would be laid out to the uncovered part. It also makes calls outside
    // WM_PAINT repaint everything.
    user::invalidate_rect(hWnd, nullptr, true);
    gdi::PAINTSTRUCT ps;
    gdi::HDC hdc = gdi::begin_paint(hWnd, &ps);
    if (!hdc) return;
    const int16_t cx = int16_t(ps.rcPaint.right - ps.rcPaint.left);
    const int16_t cy = int16_t(ps.rcPaint.bottom - ps.rcPaint.top);
    setup(hdc, cy);
    MeterDc dc;
    select_font(hdc, dc);

    // The sample strings reserve room for the scale labels and the level values. They are measured
    // after select_font because their size depends on the font.
    const int16_t yscbr = text_width(hdc, "  -100 ");
    const SIZE value = gdi::get_text_extent(hdc, " -188.8 ", 8);
    level_layout(meter_display, cx, cy, yscbr, value.cx, value.cy, nbars);

    Gen_Scal(hdc, int16_t(nbars), meter_display.bars[0], meter_display.barbr, meter_display.noyscd ? 0 : 1);
    if (!meter_display.noxleg) legends(hdc, nbars);
    frames(hdc, nbars);
    // The bars themselves come with the next record or demo tick.
    unselect_font(hdc, dc);
    gdi::end_paint(hWnd, &ps);
}

// The caller must test hdc and hand each context back through close_meter_dc.
MeterDc open_meter_dc(HWND hWnd) {
    MeterDc dc;
    dc.hdc = gdi::get_dc(hWnd);
    if (!dc.hdc) return dc;
    setup(dc.hdc, meter_display.cyClient);
    select_font(dc.hdc, dc);
    return dc;
}

void close_meter_dc(HWND hWnd, MeterDc& dc) {
    if (!dc.hdc) return;
    // The font must be taken out while the context is still held, so this comes before the
    // release.
    unselect_font(dc.hdc, dc);
    gdi::release_dc(hWnd, dc.hdc);
    dc.hdc = nullptr;
}

void draw_error_text(gdi::HDC hdc, uint8_t Error, int16_t x) {
    const RECT& a = meter_display.level_bars;
    const int16_t th = meter_display.texthight;
    const char* text = Error == 7 ? "<<< No Lock Error >>>" : "<<< Receive Error >>>";
    // One text height, in the line of the level values: with th = 16 it runs from 24 to 8 pixels
    // above the bars. The opaque fill wipes the values drawn there before; x only centres the
    // text.
    const RECT box = {a.left, int16_t(a.top - (3 * th) / 2), a.right, int16_t(a.top - th / 2)};
    gdi::set_text_align(hdc, gdi::TA_CENTER | gdi::TA_TOP);
    gdi::ext_text_out(hdc, x, box.top, gdi::ETO_OPAQUE | gdi::ETO_CLIPPED, &box, text,
                      int(std::strlen(text)));
}
