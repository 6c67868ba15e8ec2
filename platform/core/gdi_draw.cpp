// Device context state (origin, colours, modes, alignment, position) and the drawing calls:
// logical coordinates through the viewport origin to the target's device primitives.
#include "platform/core/gdi_state.h"
#include "platform/core/mapping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace gdi {
namespace {

// Turns drawing calls in logical coordinates into device-pixel calls on the context's target. Each
// call first looks up the live context behind its handle and returns an empty or failure value
// when there is none. Setters only store state and mostly hand back the previous value; the
// drawing calls read that state at the moment they draw, converting points, pen widths and font
// sizes by the current mapping. Measurements go the other way, from device pixels back to logical
// units. A scaled map mode has to be chosen before the extents, which are refused in text mode.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Saturates instead of wrapping: 32760 + 20 stays at 32767, so a far-off point does not reappear
// on the opposite side.
int16_t clamp16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

bool scaled(const Dc* dc) { return dc->map_mode != MM_TEXT; }

// Logical lengths to device lengths and back, in the scaled modes.
int scale_x(const Dc* dc, int v) { return scaled(dc) ? core::mul_div(v, dc->vp_ext.cx, dc->win_ext.cx) : v; }
int scale_y(const Dc* dc, int v) { return scaled(dc) ? core::mul_div(v, dc->vp_ext.cy, dc->win_ext.cy) : v; }
// The absolute value keeps measured lengths positive when an extent is negative to flip an axis.
int unscale_x(const Dc* dc, int v) {
    return scaled(dc) ? std::abs(core::mul_div(v, dc->win_ext.cx, dc->vp_ext.cx)) : v;
}
int unscale_y(const Dc* dc, int v) {
    return scaled(dc) ? std::abs(core::mul_div(v, dc->win_ext.cy, dc->vp_ext.cy)) : v;
}

// The origin is added after scaling and is therefore in device pixels in every mode.
POINT to_device(const Dc* dc, int x, int y) {
    return {clamp16(scale_x(dc, x) + dc->org.x), clamp16(scale_y(dc, y) + dc->org.y)};
}

RECT to_device(const Dc* dc, const RECT& r) {
    POINT a = to_device(dc, r.left, r.top), b = to_device(dc, r.right, r.bottom);
    // A negative extent turns the rectangle round; the text mode keeps an empty one empty.
    if (scaled(dc)) return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return {a.x, a.y, b.x, b.y};
}

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not meet give an inverted result, so callers have to test it with empty
// before using it.
RECT intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Pen widths and font sizes are logical: the scaled modes scale them with the picture.
PenSpec pen_of(const Dc* dc) {
    PenSpec pen = dc->pen->pen;
    // A thin pen keeps at least one pixel however far the picture is scaled down.
    if (scaled(dc)) pen.width = std::max(1, std::abs(scale_x(dc, pen.width)));
    return pen;
}
BrushSpec brush_of(const Dc* dc) { return dc->brush->brush; }

LOGFONT font_of(const Dc* dc) {
    LOGFONT f = dc->font->font;
    if (!scaled(dc)) return f;
    // The sign of a font height tells character height from cell height, so only the magnitude is
    // scaled: at half size -12 becomes -6. It never shrinks to 0, which would ask for a default
    // size.
    auto scale = [](int16_t v, int device) { return int16_t(v < 0 ? -std::max(1, device) : std::max(1, device)); };
    if (f.lfHeight != 0) f.lfHeight = scale(f.lfHeight, std::abs(scale_y(dc, std::abs(int(f.lfHeight)))));
    if (f.lfWidth != 0) f.lfWidth = scale(f.lfWidth, std::abs(scale_x(dc, std::abs(int(f.lfWidth)))));
    return f;
}

// The extents serve as divisors in the scaling, so a zero is stored as 1.
SIZE nonzero(SIZE s) { return {s.cx ? s.cx : int16_t(1), s.cy ? s.cy : int16_t(1)}; }

// Has to run after each change of mode or extent, since the isotropic viewport depends on both
// extents.
void adjust_isotropic(Dc* dc) {
    if (dc->map_mode == MM_ISOTROPIC) dc->vp_ext = core::isotropic_viewport(dc->win_ext, dc->vp_ext);
}

} // namespace

int set_map_mode(HDC hdc, int mode) {
    Dc* dc = core::live_dc(hdc);
    if (!dc || (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) return 0;
    int previous = dc->map_mode;
    dc->map_mode = mode;
    // Text mode resets both extents, so a scaled mode entered from it starts at one to one.
    // Switching between the two scaled modes keeps the window extent.
    if (mode == MM_TEXT) dc->win_ext = dc->vp_ext = SIZE{1, 1};
    adjust_isotropic(dc);
    return previous;
}

SIZE set_window_ext(HDC hdc, int16_t cx, int16_t cy) {
    Dc* dc = core::live_dc(hdc);
    if (!dc || !scaled(dc)) return {};
    SIZE previous = dc->win_ext;
    dc->win_ext = nonzero(SIZE{cx, cy});
    adjust_isotropic(dc);
    return previous;
}

SIZE set_viewport_ext(HDC hdc, int16_t cx, int16_t cy) {
    Dc* dc = core::live_dc(hdc);
    if (!dc || !scaled(dc)) return {};
    SIZE previous = dc->vp_ext;
    // In isotropic mode the requested extent is only the input of adjust_isotropic;
    // get_viewport_ext returns what was finally stored.
    dc->vp_ext = nonzero(SIZE{cx, cy});
    adjust_isotropic(dc);
    return previous;
}

SIZE get_viewport_ext(HDC hdc) {
    Dc* dc = core::live_dc(hdc);
    return dc ? dc->vp_ext : SIZE{};
}

SIZE get_window_ext(HDC hdc) {
    Dc* dc = core::live_dc(hdc);
    return dc ? dc->win_ext : SIZE{};
}

POINT set_viewport_org(HDC hdc, int16_t x, int16_t y) {
    Dc* dc = core::live_dc(hdc);
    if (!dc) return {};
    POINT previous = dc->org;
    dc->org = {x, y};
    return previous;
}

POINT get_viewport_org(HDC hdc) {
    Dc* dc = core::live_dc(hdc);
    return dc ? dc->org : POINT{};
}

COLORREF get_nearest_color(HDC hdc, COLORREF color) {
    Dc* dc = core::live_dc(hdc);
    return dc ? dc->target->nearest(color) : CLR_INVALID;
}

COLORREF set_text_color(HDC hdc, COLORREF color) {
    Dc* dc = core::live_dc(hdc);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->text_color, color);
}

COLORREF set_bk_color(HDC hdc, COLORREF color) {
    Dc* dc = core::live_dc(hdc);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->bk_color, color);
}

int set_bk_mode(HDC hdc, int mode) {
    Dc* dc = core::live_dc(hdc);
    // An unknown mode leaves the context as it was, and 0 reports the failure.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bk_mode, mode);
}

uint16_t set_text_align(HDC hdc, uint16_t align) {
    Dc* dc = core::live_dc(hdc);
    if (!dc) return 0;
    return std::exchange(dc->align, align);
}

uint16_t get_text_align(HDC hdc) {
    Dc* dc = core::live_dc(hdc);
    return dc ? dc->align : 0;
}

bool rectangle(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Dc* dc = core::live_dc(hdc);
    if (!dc) return false;
    // Corners may come in any order here. fill_rect does not sort them, so in text mode a reversed
    // rectangle paints nothing there.
    RECT r = to_device(dc, RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                                std::max(top, bottom)});
    if (!empty(r)) dc->target->rectangle(r, pen_of(dc), brush_of(dc));
    return true;
}

int fill_rect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Dc* dc = core::live_dc(hdc);
    Object* b = core::live_object(brush);
    if (!dc || !rect || !b || b->kind != Object::Brush) return 0;
    RECT r = to_device(dc, *rect);
    // A null brush or an empty rectangle paints nothing but still counts as success.
    if (!b->brush.null && !empty(r)) dc->target->fill_rect(r, b->brush.color);
    return 1;
}

bool polygon(HDC hdc, const POINT* points, int count) {
    Dc* dc = core::live_dc(hdc);
    if (!dc || !points || count < 2) return false;
    std::vector<POINT> device(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) device[size_t(i)] = to_device(dc, points[i].x, points[i].y);
    dc->target->polygon(device.data(), count, pen_of(dc), brush_of(dc));
    return true;
}

POINT move_to(HDC hdc, int16_t x, int16_t y) {
    Dc* dc = core::live_dc(hdc);
    if (!dc) return {};
    // The position is kept in logical units, so a mapping or origin changed before line_to also
    // applies to the line's start.
    return std::exchange(dc->pos, POINT{x, y});
}

bool line_to(HDC hdc, int16_t x, int16_t y) {
    Dc* dc = core::live_dc(hdc);
    if (!dc) return false;
    POINT from = to_device(dc, dc->pos.x, dc->pos.y), to = to_device(dc, x, y);
    // The position moves even if both ends fall on the same pixel and nothing is drawn, so that a
    // chain of lines stays connected.
    dc->pos = {x, y};
    if (!(from == to)) dc->target->line(from, to, pen_of(dc));
    return true;
}

bool ext_text_out(HDC hdc, int16_t x, int16_t y, uint16_t options, const RECT* rect, const char* text,
                  int length) {
    Dc* dc = core::live_dc(hdc);
    if (!dc || length < 0 || (length > 0 && !text)) return false;
    // Text stops at a terminator inside the count: nothing past it is read.
    length = length > 0 ? int(strnlen(text, size_t(length))) : 0;
    const LOGFONT font = font_of(dc);
    DrawTarget* t = dc->target;

    RECT box{};
    bool have_rect = rect != nullptr;
    if (have_rect) box = to_device(dc, *rect);
    const bool clipped = have_rect && (options & ETO_CLIPPED);
    // Only a clipped, opaque, non-empty box with text goes to the target as one call, which lets
    // the target recognise an unchanged box. The separate fills below are skipped in that case.
    const bool boxed = clipped && (options & ETO_OPAQUE) && !empty(box) && length > 0;
    // Comes before the return for empty text, so an empty string with ETO_OPAQUE still clears its
    // box.
    if (have_rect && (options & ETO_OPAQUE) && !empty(box) && !boxed) t->fill_rect(box, dc->bk_color);
    if (length == 0) return true;

    // The reference point becomes the top-left of the text cell.
    SIZE ext = t->extent(font, text, length);
    TEXTMETRIC tm = t->metrics(font);
    POINT p = to_device(dc, x, y);
    int left = p.x, top = p.y;
    const uint16_t horz = dc->align & TA_HORZ_MASK, vert = dc->align & TA_VERT_MASK;
    // With x at 100 and a text 41 wide, centring starts the cell at 80, as the half width is
    // truncated to 20.
    if (horz == TA_CENTER) left -= ext.cx / 2;
    else if (horz == TA_RIGHT) left -= ext.cx;
    // The baseline lies tmAscent below the cell's top, so a baseline at 50 with an ascent of 12
    // puts the top at 38.
    if (vert == TA_BASELINE) top -= tm.tmAscent;
    else if (vert == TA_BOTTOM) top -= tm.tmHeight;
    const int16_t cell_left = clamp16(left), cell_top = clamp16(top);

    RECT cell{};
    if (dc->bk_mode == OPAQUE) {
        cell = RECT{cell_left, cell_top, clamp16(left + ext.cx), clamp16(top + std::max(ext.cy, tm.tmHeight))};
        if (clipped) cell = intersect(cell, box);
        if (!empty(cell) && !boxed) t->fill_rect(cell, dc->bk_color);
    }
    if (boxed) {
        // The cell is empty in transparent mode as well as when it lies wholly outside the box;
        // null tells the target to fill the box only.
        t->boxed_text(box, dc->bk_color, empty(cell) ? nullptr : &cell, cell_left, cell_top, text, length, font,
                      dc->text_color);
        // boxed_text has drawn the text already, so going on would draw it twice.
        return true;
    }
    t->text(cell_left, cell_top, text, length, font, dc->text_color, clipped ? &box : nullptr);
    return true;
}

bool text_out(HDC hdc, int16_t x, int16_t y, const char* text, int length) {
    return ext_text_out(hdc, x, y, 0, nullptr, text, length);
}

SIZE get_text_extent(HDC hdc, const char* text, int length) {
    Dc* dc = core::live_dc(hdc);
    if (!dc || length < 0 || (length > 0 && !text)) return {};
    length = length > 0 ? int(strnlen(text, size_t(length))) : 0;
    // The extent is measured with the scaled font and then converted back, so it fits the
    // coordinates the caller draws with.
    SIZE ext = dc->target->extent(font_of(dc), length > 0 ? text : "", length); // "" is 0 wide, a line high
    return {int16_t(unscale_x(dc, ext.cx)), int16_t(unscale_y(dc, ext.cy))};
}

bool get_text_metrics(HDC hdc, TEXTMETRIC* tm) {
    Dc* dc = core::live_dc(hdc);
    if (!dc || !tm) return false;
    *tm = dc->target->metrics(font_of(dc));
    // The target measured the scaled font in device pixels; heights go back through the vertical
    // extents and widths through the horizontal ones, which can differ.
    if (scaled(dc)) {
        for (int16_t* v : {&tm->tmHeight, &tm->tmAscent, &tm->tmDescent, &tm->tmInternalLeading, &tm->tmExternalLeading})
            *v = int16_t(unscale_y(dc, *v));
        for (int16_t* v : {&tm->tmAveCharWidth, &tm->tmMaxCharWidth}) *v = int16_t(unscale_x(dc, *v));
    }
    return true;
}

int get_device_caps(HDC hdc, int index) {
    Dc* dc = core::live_dc(hdc);
    return dc ? dc->target->device_caps(index) : 0;
}

} // namespace gdi
