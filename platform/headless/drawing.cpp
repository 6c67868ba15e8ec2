// Headless drawing: the recording target behind every window's contexts, with fixed metrics,
// and the window part of the drawing service (get_dc, begin_paint and their ends).
#include "platform/headless/state.h"

#include <algorithm>
#include <cstdlib>

namespace headless {
namespace {

// Replaces the screen with one Recorder per window handle: contexts opened on the window draw into
// it, and each primitive is appended to its list as a DrawOp instead of being rendered. Text is
// measured by arithmetic on the font height alone, so results do not depend on installed fonts.
// Open contexts are listed in the shared state, which lets close_dc refuse handles it does not
// know and reset_drawing free those left over. begin_paint also records the background erase and
// marks the window as painted.
int pixel_height(const LOGFONT& f) { return f.lfHeight == 0 ? 16 : std::abs(int(f.lfHeight)); }

DrawOp shape(DrawOp::Kind kind, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) {
    DrawOp op{kind};
    op.color = brush.color;
    op.null_brush = brush.null;
    op.pen = pen.color;
    op.pen_style = pen.style;
    return op;
}

gdi::HDC open_dc(HWND h) {
    // The context keeps a pointer to the recorder, which is held by unique_ptr and so stays in
    // place when recorders for other windows are added.
    gdi::HDC dc = gdi::core::make_dc(&recorder(h));
    if (dc) state().open_dcs.push_back(dc);
    return dc;
}

bool close_dc(gdi::HDC dc) {
    auto& open = state().open_dcs;
    auto it = std::find(open.begin(), open.end(), dc);
    // A context released twice, or null, is not in the list and never reaches free_dc.
    if (it == open.end()) return false;
    open.erase(it);
    gdi::core::free_dc(dc);
    return true;
}

} // namespace

void Recorder::fill_rect(const RECT& r, COLORREF color) {
    DrawOp op{DrawOp::FillRect};
    op.rect = r;
    op.color = color;
    ops.push_back(op);
}

void Recorder::rectangle(const RECT& r, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) {
    DrawOp op = shape(DrawOp::Rectangle, pen, brush);
    op.rect = r;
    ops.push_back(op);
}

void Recorder::polygon(const POINT* points, int count, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) {
    DrawOp op = shape(DrawOp::Polygon, pen, brush);
    op.points.assign(points, points + count);
    ops.push_back(op);
}

void Recorder::line(POINT from, POINT to, const gdi::PenSpec& pen) {
    DrawOp op{DrawOp::Line};
    op.points = {from, to};
    // A line has no brush, so both colour fields take the pen's.
    op.color = op.pen = pen.color;
    op.pen_style = pen.style;
    ops.push_back(op);
}

void Recorder::text(int16_t x, int16_t y, const char* text, int length, const LOGFONT& font, COLORREF color,
                    const RECT* clip) {
    DrawOp op{DrawOp::Text};
    // A negative length records an empty text.
    op.text.assign(text, size_t(std::max(length, 0)));
    op.x = x;
    op.y = y;
    op.color = color;
    op.font = font;
    op.clipped = clip != nullptr;
    if (clip) op.rect = *clip;
    ops.push_back(op);
}

gdi::TEXTMETRIC Recorder::metrics(const LOGFONT& font) {
    const int h = pixel_height(font);
    gdi::TEXTMETRIC tm;
    tm.tmHeight = int16_t(h);
    // The ascent takes the rounding remainder so that both parts add up to the height: 16 splits
    // into 13 and 3.
    tm.tmAscent = int16_t(h - h / 5);
    tm.tmDescent = int16_t(h / 5);
    tm.tmAveCharWidth = tm.tmMaxCharWidth = int16_t(h / 2);
    return tm;
}

SIZE Recorder::extent(const LOGFONT& font, const char*, int length) {
    const int h = pixel_height(font);
    // Five characters at height 16 are 5 * 8 = 40 wide; the clamp keeps long texts within int16_t.
    return {int16_t(std::clamp(std::max(length, 0) * (h / 2), 0, 32767)), int16_t(h)};
}

int Recorder::device_caps(int index) {
    const RECT& d = state().desktop;
    switch (index) {
    case gdi::HORZRES: return d.right - d.left;
    case gdi::VERTRES: return d.bottom - d.top;
    // 254 / 960 is 25.4 mm per inch over 96 dpi in integers: 1024 pixels give 270 mm.
    case gdi::HORZSIZE: return (d.right - d.left) * 254 / 960; // millimetres at 96 dpi
    case gdi::VERTSIZE: return (d.bottom - d.top) * 254 / 960;
    case gdi::LOGPIXELSX:
    case gdi::LOGPIXELSY: return 96;
    default: return 0;
    }
}

Recorder& recorder(HWND h) {
    auto& r = state().recorders[h];
    if (!r) r = std::make_unique<Recorder>();
    return *r;
}

void reset_drawing() {
    State& s = state();
    // Contexts are freed while the recorders they point to still exist.
    for (gdi::HDC dc : s.open_dcs) gdi::core::free_dc(dc);
    s.open_dcs.clear();
    s.recorders.clear();
}

// A handle not drawn on yet gets an empty recorder, so the reference is valid for it too.
const std::vector<DrawOp>& draw_ops(HWND hWnd) { return recorder(hWnd).ops; }
void clear_draw_ops(HWND hWnd) { recorder(hWnd).ops.clear(); }

std::vector<std::string> texts(HWND hWnd) {
    std::vector<std::string> out;
    for (const DrawOp& op : recorder(hWnd).ops)
        if (op.kind == DrawOp::Text) out.push_back(op.text);
    return out;
}

} // namespace headless

using namespace headless;

namespace gdi {

// hWnd 0 is the screen.
HDC get_dc(HWND hWnd) {
    if (hWnd != 0 && !find(hWnd)) return nullptr;
    return open_dc(hWnd);
}

int release_dc(HWND, HDC hdc) { return close_dc(hdc) ? 1 : 0; }

HDC begin_paint(HWND hWnd, PAINTSTRUCT* ps) {
    Window* w = find(hWnd);
    if (!w || !ps) return nullptr;
    *ps = PAINTSTRUCT{};
    HDC dc = open_dc(hWnd);
    // Leaving here keeps the window invalid, so the paint is still due.
    if (!dc) return nullptr;
    ps->hdc = dc;
    ps->rcPaint = w->is_invalid ? w->invalid_rect : RECT{};
    if (w->is_invalid && w->erase) {
        RECT r = ps->rcPaint;
        // The erase goes straight to the recorder in client pixels, past the context's mapping,
        // and an empty rectangle records nothing.
        if (r.right > r.left && r.bottom > r.top) recorder(hWnd).fill_rect(r, w->background);
    }
    // Cleared only after the rectangle and erase flag were used; a window left invalid would be
    // sent WM_PAINT again.
    w->is_invalid = w->erase = false;
    return dc;
}

void end_paint(HWND, const PAINTSTRUCT* ps) {
    if (ps) close_dc(ps->hdc);
}

} // namespace gdi
