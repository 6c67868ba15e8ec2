// Paint of the analyser page (functions 4 and 6): frames, bands, names, scales, the controls'
// places, then the graph and the current step.
#include "analyser/analyser.h"
#include "analyser/analyser_draw.h"
#include "analyser/analyser_layout.h"
#include "base/page_scroll.h"
#include "base/settings.h"
#include "base/meter_display.h"
#include "base/meter_draw.h"
#include "platform/user.h"

#include <cstring>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

int text_width(gdi::HDC hdc, const char* text) { return gdi::get_text_extent(hdc, text, int(std::strlen(text))).cx; }

// The point's meaning depends on the text alignment set by the caller: rows() sets the left top
// corner, level_bars() the centre of the top edge.
void out(gdi::HDC hdc, int x, int y, const char* text) {
    gdi::text_out(hdc, int16_t(x), int16_t(y), text, int(std::strlen(text)));
}

// Two pens of the three-dimensional look.
struct Pens {
    gdi::HPEN shadow, white, black;
    gdi::HGDIOBJ old;
    gdi::HDC hdc;
    // Selecting the black pen yields the pen the DC held before, which the destructor puts back.
    explicit Pens(gdi::HDC h) : hdc(h) {
        shadow = gdi::create_pen(gdi::PS_SOLID, 1, gdi::get_sys_color(COLOR_BTNSHADOW));
        white = gdi::create_pen(gdi::PS_SOLID, 1, kWhite);
        black = gdi::create_pen(gdi::PS_SOLID, 1, kBlack);
        old = gdi::select_object(hdc, black);
    }
    ~Pens() {
        // The old pen goes back first, because GDI must not delete a pen that is still selected in
        // a DC.
        gdi::select_object(hdc, old);
        gdi::delete_object(shadow);
        gdi::delete_object(white);
        gdi::delete_object(black);
    }
    // A copy would delete the same three pens a second time.
    Pens(const Pens&) = delete;
    Pens& operator=(const Pens&) = delete;
    void use(gdi::HPEN p) { gdi::select_object(hdc, p); }
    // A polyline of three points.
    void path(int x1, int y1, int x2, int y2, int x3, int y3) {
        gdi::move_to(hdc, int16_t(x1), int16_t(y1));
        gdi::line_to(hdc, int16_t(x2), int16_t(y2));
        gdi::line_to(hdc, int16_t(x3), int16_t(y3));
    }
    // Shadow up the left and along the top, white down the right and back along the bottom.
    void sunken(int l, int t, int r, int b, int white_end) {
        // GDI's line_to leaves its end pixel undrawn, so the white path starts on the corner r, t
        // that the shadow path left out, and stops one pixel short of white_end.
        use(shadow);
        path(l, b, l, t, r, t);
        use(white);
        path(r, t, r, b, white_end, b);
    }
};

void rows(gdi::HDC hdc, Pens& p, const AnalyserLayout& g) {
    gdi::set_text_align(hdc, gdi::TA_LEFT | gdi::TA_TOP);
    for (int row = 0; row < kLampRows; ++row) {
        out(hdc, g.namex, name_top(g, row), kRowNames[row]);
        const int top = row_top(g, row), bottom = row_bottom(g, row);
        // The frame runs one pixel outside lamp_box at the left and top, since that box starts at
        // LL and row top + 1.
        p.sunken(g.LL - 1, top, g.LR, bottom, g.LL);
        p.sunken(g.G0 - 1, top, g.G1 + 1, bottom, g.G0 - 1);
    }
}

void level_bars(gdi::HDC hdc, Pens& p, const AnalyserLayout& g) {
    static const char* const names[2] = {"Left", "Right"};
    for (int ch = 0; ch < 2; ++ch) {
        const RECT bar = level_bar(g, ch);
        Gen_Scal(hdc, 1, bar, g.h, 1);
        gdi::set_text_align(hdc, gdi::TA_CENTER | gdi::TA_TOP);
        const int x = text_x(g), top = bar.top;
        // With h = 16 the three texts start 8, 24 and 56 pixels below the bar's top, which leaves
        // a line's room free between the channel name and the unit.
        out(hdc, x, top + g.h / 2, "Peak");
        out(hdc, x, top + 3 * g.h / 2, names[ch]);
        out(hdc, x, top + 7 * g.h / 2, "dBFS");
        p.sunken(g.G0 - 1, top - 1, g.G1 + 1, bar.bottom + 1, g.G0 - 1);
    }
}

// The reverse of sunken(): shadow along the bottom and right, white along the top and left, so
// each band looks raised. It stays one pixel inside the page edges.
void bands(Pens& p, const AnalyserLayout& g) {
    for (int k = 0; k < kBands; ++k) {
        const POINT b = band(g, k); // x: top, y: bottom
        p.use(p.shadow);
        p.path(g.X0 + 1, b.y - 1, g.X1 - 1, b.y - 1, g.X1 - 1, b.x + 1);
        p.use(p.white);
        p.path(g.X1 - 1, b.x + 1, g.X0 + 1, b.x + 1, g.X0 + 1, b.y - 1);
    }
}

void outline(Pens& p, const AnalyserLayout& g) {
    p.use(p.black);
    gdi::move_to(p.hdc, g.X0, g.Y0);
    gdi::line_to(p.hdc, g.X0, g.Y1);
    gdi::move_to(p.hdc, g.X1, g.Y1);
    gdi::line_to(p.hdc, g.X1, g.Y0);
    const long h = g.h;
    // Each offset multiplies before it halves, so rounding does not add up: h = 17 gives 0, 25,
    // 51, 76.
    const long ys[] = {0, 3 * h / 2, 3 * h, 9 * h / 2, 6 * h, 15 * h / 2, 10 * h, 16 * h, 22 * h, 22 * h + 3 * h / 2,
                       22 * h + 3 * h};
    for (long y : ys) {
        gdi::move_to(p.hdc, g.X0, int16_t(g.Y0 + y));
        // The extra pixel makes the line include X1 itself.
        gdi::line_to(p.hdc, int16_t(g.X1 + 1), int16_t(g.Y0 + y));
    }
}

// The buttons and the step bar under the graph, in client coordinates, with the display font.
void place_controls(const AnalyserLayout& g) {
    AnalyserControls& c = analyser_controls;
    // This runs on every paint, so the previous font is deleted before its handle is overwritten;
    // otherwise each paint would leak one.
    if (c.hBtnFont) gdi::delete_object(c.hBtnFont);
    c.hBtnFont = gdi::create_font_indirect(&settings.lf);
    LOGFONT lf = settings.lf;
    if (c.hBtnFont) gdi::get_object_logfont(c.hBtnFont, &lf);
    // Child windows are placed in client coordinates and ignore the DC's viewport origin, so the
    // scrolled page's origin is added by hand here and below.
    const int16_t y = int16_t(g.orgY + controls_top(g)), height = controls_height(g);
    const HWND buttons[3] = {c.hStartBtn, c.hStopBtn, c.hResetBtn};
    for (int i = 0; i < 3; ++i) {
        if (!buttons[i]) continue;
        user::move_window(buttons[i], int16_t(g.orgX + g.X0 + i * g.btnw + 1), y, g.btnw, height, true);
        user::set_window_font(buttons[i], lf);
    }
    if (c.hStepBar) user::move_window(c.hStepBar, int16_t(g.orgX + g.G0), y, int16_t(g.X1 - g.G0), height, true);
}

} // namespace

// Order matters: the font must be selected before the texts are measured, the measures give the
// layout, and the layout sets the scroll bars and origin that all later drawing relies on.
void Paint_Analyser(HWND hWnd) {
    // Widens the update region to the whole client area, so begin_paint does not clip the page to
    // the part that was uncovered.
    user::invalidate_rect(hWnd, nullptr, true);
    gdi::PAINTSTRUCT ps;
    gdi::HDC hdc = gdi::begin_paint(hWnd, &ps);
    if (!hdc) return;
    const RECT client = user::get_client_rect(hWnd);
    const int16_t cx = int16_t(client.right - client.left), cy = int16_t(client.bottom - client.top);
    gdi::set_bk_color(hdc, gdi::get_sys_color(COLOR_BTNFACE));
    gdi::set_map_mode(hdc, gdi::MM_TEXT);
    gdi::set_viewport_org(hdc, 0, cy);
    gdi::set_text_color(hdc, kBlack);
    gdi::HFONT font = gdi::create_font_indirect(&settings.lf);
    gdi::HGDIOBJ oldfont = gdi::select_object(hdc, font ? font : gdi::get_stock_object(gdi::SYSTEM_FONT));

    MeterDisplay& d = meter_display;
    d.cxClient = cx;
    d.cyClient = cy;
    d.texthight = gdi::get_text_extent(hdc, "X", 1).cy;
    d.spacebr = int16_t(d.texthight / 4);
    const AnalyserTextWidths w = {text_width(hdc, " 0:00:00 "), text_width(hdc, " -120 "), text_width(hdc, "  -120.0 "),
                                  text_width(hdc, " Validity Bit High ")};
    // Stored globally before anything is drawn, because Draw_TimeWindow and Draw_Timestep receive
    // no layout. The call also updates page_scroll, whose positions are read just below.
    andisp = Analyser_Layout(cx, cy, d.texthight, w, page_scroll);
    const AnalyserLayout& g = andisp;

    user::show_scroll_bar(hWnd, SB_HORZ, g.hbar);
    if (g.hbar) user::set_scroll_pos(hWnd, SB_HORZ, page_scroll.hpos, true);
    user::show_scroll_bar(hWnd, SB_VERT, g.vbar);
    if (g.vbar) user::set_scroll_pos(hWnd, SB_VERT, page_scroll.vpos, true);
    gdi::set_viewport_org(hdc, g.orgX, g.orgY);

    {
        // The inner block ends the pens' life while hdc is still valid, well before end_paint.
        Pens p(hdc);
        rows(hdc, p, g);
        level_bars(hdc, p, g);
        bands(p, g);
        outline(p, g);
    }
    gdi::set_text_align(hdc, gdi::TA_LEFT | gdi::TA_TOP);
    out(hdc, g.LL, time_text_top(g), "Time");
    place_controls(g);

    // The font is deselected before deletion, so the two drawing calls below start with the DC's
    // original font.
    gdi::select_object(hdc, oldfont);
    if (font) gdi::delete_object(font);
    Draw_TimeWindow(hdc);
    Draw_Timestep(hdc, analyser.CurStep, 1, 1);
    gdi::end_paint(hWnd, &ps);
    // Takes the window, as hdc is no longer valid after end_paint.
    Show_GapMarks(hWnd);
}
