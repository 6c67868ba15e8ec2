// Drawing of the analyser page: the graph's window, one step, the position markers and the live
// meter, each preparing its own context.
#include "analyser/analyser_draw.h"

#include "analyser/analyser.h"
#include "analyser/analyser_layout.h"
#include "base/settings.h"
#include "base/meter_draw.h"
#include "platform/user.h"

#include <cstdio>
#include <cstring>

namespace {

// Draws the recording's step buffer and the live levels onto the page, at positions taken from the
// last layout in andisp and the view in analyser. Draw_TimeWindow fills the whole graph,
// Draw_Timestep one step's column with its texts, lamps and bars, and Draw_TimeMarker the two
// markers, with which Draw_Timestep ends. draw_accepted picks among them for each accepted record
// and adds the live meter. The drawing calls wrap their work in page_dc_begin and page_dc_end,
// whereas draw_live_meter relies on its caller for that.
constexpr COLORREF kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kGreen = RGB(0, 220, 0);
constexpr COLORREF kGray = RGB(100, 100, 100), kPurple = RGB(180, 0, 150), kWhite = RGB(255, 255, 255);

COLORREF colour_of(ColumnColour c) {
    switch (c) {
    case ColumnColour::Red: return kRed;
    case ColumnColour::Green: return kGreen;
    case ColumnColour::Gray: return kGray;
    default: return kBlack;
    }
}

// Solid fills in a few colours, one brush per colour made once per drawing operation. A fill covers
// exactly what a rectangle outlined and filled in one colour covers.
class Fills {
public:
    explicit Fills(gdi::HDC hdc) : hdc_(hdc) {}
    ~Fills() {
        for (int i = 0; i < n_; ++i) gdi::delete_object(brushes_[i].brush);
    }
    // A copy would hold the same brushes, and both destructors would delete them.
    Fills(const Fills&) = delete;
    Fills& operator=(const Fills&) = delete;

    void rect(int16_t l, int16_t t, int16_t r, int16_t b, COLORREF c) {
        // Right and bottom are exclusive. At a scale below one pixel per step a column can have
        // equal edges, and it then draws nothing.
        if (r <= l || b <= t) return;
        const RECT box{l, t, r, b};
        gdi::fill_rect(hdc_, &box, brush(c));
    }
    void rect(const RECT& r, COLORREF c) { rect(r.left, r.top, r.right, r.bottom, c); }

private:
    // The key is the colour asked for, not the nearest one the device offers, so that a repeated
    // request finds its brush.
    gdi::HBRUSH brush(COLORREF c) {
        for (int i = 0; i < n_; ++i)
            if (brushes_[i].colour == c) return brushes_[i].brush;
        gdi::HBRUSH b = gdi::create_solid_brush(gdi::get_nearest_color(hdc_, c));
        if (n_ == kMax) { // never with the page's few colours; keeps the cache bounded all the same
            // The last entry moves into the freed slot 0 and the count drops to 7, so the new
            // brush goes into slot 7. Deleting is possible here because fill_rect gets the brush
            // as an argument and it is never selected into the context.
            gdi::delete_object(brushes_[0].brush);
            brushes_[0] = brushes_[--n_];
        }
        brushes_[n_++] = {c, b};
        return b;
    }

    static constexpr int kMax = 8;
    struct Entry {
        COLORREF colour;
        gdi::HBRUSH brush;
    };
    gdi::HDC hdc_;
    Entry brushes_[kMax] = {};
    int n_ = 0;
};

void draw_column(Fills& f, const LevelColumn& c, int16_t x1, int16_t x2) {
    for (int i = 0; i < c.n; ++i) f.rect(x1, c.parts[i].top, x2, c.parts[i].bottom, colour_of(c.parts[i].colour));
}

// black_from_above is how far above the strip the black part starts: 0 for a graph column, h / 6
// for a level bar, whose hold marker may stand out above the strip.
LevelColumn step_column(uint16_t step, int channel, int16_t black_from_above, double F, const MeterScale& s) {
    const AnalyserLayout& g = andisp;
    const uint16_t v = channel ? step_level_r(step) : step_level_l(step);
    const int16_t t = level_top(g, channel);
    return level_column(v, t, level_bottom(g, channel), int16_t(t - black_from_above), F, s);
}

void time_text(gdi::HDC hdc, int16_t x, int16_t y, unsigned long seconds) {
    char text[32];
    // 3725 seconds give " 1:02:05 ". The blanks at both ends are painted in the opaque background
    // colour and so clear the pixels beside the digits.
    std::snprintf(text, sizeof text, " %01lu:%02lu:%02lu ", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    gdi::text_out(hdc, x, y, text, int(std::strlen(text)));
}

void black_line(gdi::HDC hdc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    gdi::move_to(hdc, x1, y1);
    gdi::line_to(hdc, x2, y2);
}

bool in_window(long s) { return s >= analyser.ViewStart && s < analyser.ViewEnd; }

// A run of pixel columns of one strip that look alike, drawn as one rectangle per part.
struct Run {
    int16_t x1 = 0, x2 = 0;
    LevelColumn c;
};

} // namespace

PageDc page_dc_begin(gdi::HDC hdc, bool with_font) {
    PageDc dc;
    dc.hdc = hdc;
    // A null context gives an empty PageDc, for which page_dc_end does nothing; the drawing
    // functions return on it themselves.
    if (!hdc) return dc;
    gdi::set_bk_color(hdc, gdi::get_sys_color(COLOR_BTNFACE));
    gdi::set_bk_mode(hdc, gdi::OPAQUE);
    gdi::set_text_color(hdc, kBlack);
    gdi::set_map_mode(hdc, gdi::MM_TEXT);
    // From here on drawing is in page coordinates, and the scroll position enters through the
    // origin alone.
    gdi::set_viewport_org(hdc, andisp.orgX, andisp.orgY);
    if (with_font) {
        dc.font = gdi::create_font_indirect(&settings.lf);
        // If the font cannot be made, the context keeps the one it has and page_dc_end has nothing
        // to put back.
        if (dc.font) dc.oldfont = gdi::select_object(hdc, dc.font);
    }
    return dc;
}

void page_dc_end(PageDc& dc) {
    if (dc.hdc && dc.font) {
        // The font must be out of the context before it is deleted. Colours, modes and origin are
        // not put back, so the next user of the context sets its own.
        gdi::select_object(dc.hdc, dc.oldfont);
        gdi::delete_object(dc.font);
    }
    dc = PageDc{};
}

void Draw_TimeWindow(gdi::HDC hDC) {
    PageDc dc = page_dc_begin(hDC, true);
    if (!hDC) return;
    const AnalyserLayout& g = andisp;
    const AnalyserState& a = analyser;
    const GraphScale gs = graph_scale(g, a.ViewStart, a.ViewEnd);
    gdi::set_text_align(hDC, gdi::TA_CENTER | gdi::TA_TOP);
    gdi::HGDIOBJ oldpen = gdi::select_object(hDC, gdi::get_stock_object(gdi::BLACK_PEN));
    // The strips filled below cover these lines between G0 and G1, so the inner ones show only in
    // the spaces between strips. Those four stop at 22h, just above the minute text at 22.25h:
    // with h 16 at 352 and 356 below Y0. With ViewStart 300 the tick r = 2 reads 0:07:00.
    for (int r = 0; r <= 5; ++r) {
        const int16_t x = axis_x(gs, r);
        if (r >= 1 && r <= 4) {
            time_text(hDC, x, time_text_top(g), static_cast<unsigned long>(a.ViewStart) + 60UL * static_cast<unsigned long>(r));
            black_line(hDC, x, int16_t(g.Y0 + 1), x, int16_t(g.Y0 + 88L * g.h / 4));
        } else {
            black_line(hDC, x, int16_t(g.Y0 + 1), x, int16_t(g.Y0 + 94L * g.h / 4));
        }
    }
    gdi::select_object(hDC, oldpen);

    // Every pixel column of a step looks the same, and so do the steps of a quiet stretch. Each strip
    // is filled black first; then runs of alike columns get their other parts, one fill each.
    const MeterScale scale = current_scale();
    const double F = column_scale(g, scale);
    Fills f(hDC);
    // Strips 0 and 1 are the left and right level, the following ones the lamp rows from row 0 on.
    for (int strip = 0; strip < 2 + kLampRows; ++strip) {
        const int row = strip - 2;
        const int16_t top = strip < 2 ? level_top(g, strip) : int16_t(row_top(g, row) + 1);
        // A level strip includes its bottom pixel row, hence the 1 added; a lamp row starts one
        // pixel below its top instead.
        const int16_t bottom = strip < 2 ? int16_t(level_bottom(g, strip) + 1) : row_bottom(g, row);
        f.rect(g.G0, top, g.G1, bottom, kBlack);
        Run run;
        bool open = false;
        // Black parts are left out because the strip is black already. A lamp step without an
        // error has no parts at all and draws nothing.
        auto flush = [&] {
            for (int i = 0; i < run.c.n; ++i)
                if (run.c.parts[i].colour != ColumnColour::Black)
                    f.rect(run.x1, run.c.parts[i].top, run.x2, run.c.parts[i].bottom, colour_of(run.c.parts[i].colour));
        };
        // The second limit keeps the reads inside the step buffer when the view reaches past its
        // end.
        for (long s = a.ViewStart; s < a.ViewEnd && s < kStepEntries; ++s) {
            LevelColumn c;
            if (strip < 2) {
                c = step_column(uint16_t(s), strip, 0, F, scale);
            } else if (step_flags(int(s)) & (1 << row)) {
                c.n = 1;
                c.parts[0] = {ColumnColour::Red, top, bottom};
            }
            const int16_t x1 = step_x(gs, s), x2 = step_x(gs, s + 1);
            // Ten neighbouring steps with the same level thus become one rectangle per part
            // instead of ten.
            if (open && c == run.c && x1 == run.x2) {
                run.x2 = x2;
                continue;
            }
            if (open) flush();
            run = {x1, x2, c};
            open = true;
        }
        if (open) flush();
    }
    page_dc_end(dc);
}

void Draw_Timestep(gdi::HDC hDC, uint16_t step, uint16_t withText, uint16_t withBars) {
    PageDc dc = page_dc_begin(hDC, true);
    if (!hDC) return;
    const AnalyserLayout& g = andisp;
    const AnalyserState& a = analyser;
    const GraphScale gs = graph_scale(g, a.ViewStart, a.ViewEnd);
    if (withText) {
        gdi::set_text_align(hDC, gdi::TA_CENTER | gdi::TA_TOP);
        // A step is one second, so its number is its time.
        time_text(hDC, text_x(g), time_text_top(g), step);
    }
    // A step outside the graph's window has no column there.
    const bool column = in_window(step) && step < kStepEntries;
    const int16_t x1 = step_x(gs, step), x2 = step_x(gs, long(step) + 1);
    {
        Fills f(hDC);
        // A step past the buffer has no entry to read and counts as free of errors.
        const uint8_t flags = step < kStepEntries ? step_flags(step) : 0;
        for (int row = 0; row < kLampRows; ++row) {
            const bool err = flags & (1 << row);
            COLORREF c = err ? kRed : kBlack;
            // The graph column gets red or black before c can turn purple: purple is for the lamp
            // alone. A row with a count of 3 but no error in this step is black in the graph and
            // purple in its lamp.
            if (column) f.rect(x1, int16_t(row_top(g, row) + 1), x2, row_bottom(g, row), c);
            if (a.ErrCount[row] != 0 && !err) c = kPurple; // the error occurred in an earlier step
            if (withText) f.rect(lamp_box(g, row), c);
        }
        const MeterScale scale = current_scale();
        const double F = column_scale(g, scale);
        for (int ch = 0; ch < 2 && step < kStepEntries; ++ch) {
            if (column) draw_column(f, step_column(step, ch, 0, F, scale), x1, x2);
            // The black part starts h / 6 above the strip, 2 pixels with h 16, to wipe the hold
            // marker the live meter may have left there.
            if (withBars) draw_column(f, step_column(step, ch, int16_t(g.h / 6), F, scale), g.BL, g.BR);
        }
    }
    if (withBars && step < kStepEntries) {
        // A strip is 5h high, so 5h / 2 is its middle. 2T - h gives back the level text's width
        // that the layout put into T: with h 16 and a width of 40, T is 28 and the result 40.
        for (int ch = 0; ch < 2; ++ch)
            Level_Text(hDC, ch ? step_level_r(step) : step_level_l(step), text_x(g),
                       int16_t(level_top(g, ch) + 5 * g.h / 2), int16_t(2 * g.T - g.h), 0);
    }
    // Ended before the marker call, which sets up the same context for itself.
    page_dc_end(dc);
    Draw_TimeMarker(hDC);
}

void Draw_TimeMarker(gdi::HDC hDC) {
    PageDc dc = page_dc_begin(hDC, false);
    if (!hDC) return;
    const AnalyserLayout& g = andisp;
    const AnalyserState& a = analyser;
    const GraphScale gs = graph_scale(g, a.ViewStart, a.ViewEnd);
    // The marker follows CurStep, not the step that Draw_Timestep was given.
    const int16_t m = marker_x(gs, a.CurStep), u = g.u;
    for (int ch = 0; ch < 2; ++ch) {
        const int16_t top = marker_top(g, ch), bottom = marker_bottom(g, ch);
        {
            // The band back to the page colour, down to the row the marker's base lies on, so that
            // no earlier marker stays; then the six ticks and the marker over it.
            Fills f(hDC);
            // A marker at either end of the graph reaches u beyond it, so the band is wider by u
            // on both sides. One more pixel on the right is needed because the outline draws its
            // right corner while a fill leaves its right edge out.
            f.rect(int16_t(g.G0 - u), top, int16_t(g.G1 + u + 1), int16_t(bottom + 1), gdi::get_sys_color(COLOR_BTNFACE));
        }
        gdi::HGDIOBJ oldpen = gdi::select_object(hDC, gdi::get_stock_object(gdi::BLACK_PEN));
        for (int r = 0; r <= 5; ++r) black_line(hDC, axis_x(gs, r), top, axis_x(gs, r), bottom);
        gdi::select_object(hDC, oldpen);
        gdi::HBRUSH white = gdi::create_solid_brush(gdi::get_nearest_color(hDC, kWhite));
        gdi::HGDIOBJ ob = gdi::select_object(hDC, white);
        gdi::HGDIOBJ op = gdi::select_object(hDC, gdi::get_stock_object(gdi::BLACK_PEN));
        const POINT tri[3] = {{m, top}, {int16_t(m - u), bottom}, {int16_t(m + u), bottom}};
        gdi::polygon(hDC, tri, 3);
        // Pen and brush go back before the white brush is deleted, which must not happen while it
        // is selected.
        gdi::select_object(hDC, op);
        gdi::select_object(hDC, ob);
        gdi::delete_object(white);
    }
    page_dc_end(dc);
}

void draw_live_meter(gdi::HDC hdc, const AnalyserLive& s) {
    const AnalyserLayout& g = andisp;
    {
        Fills f(hdc);
        for (int row = 0; row < kLampRows; ++row) {
            // Outside idle, a lamp whose bit is not set is left alone, so the red or purple that
            // Draw_Timestep gave it stays.
            if (s.lampflags & (1 << row)) f.rect(lamp_box(g, row), kRed);
            else if (analyser.AcqState == kAcqIdle) f.rect(lamp_box(g, row), kBlack);
        }
    }
    // The bars show these peaks, while the markers and the texts show the held levels below.
    const uint16_t bar_level[2] = {s.m.peakleftmax, s.m.peakrightmax};
    const uint16_t hold[2] = {s.m.peaklefthold, s.m.peakrighthold};
    for (int ch = 0; ch < 2; ++ch) {
        Level_Bar(hdc, bar_level[ch], level_bar(g, ch));
        Level_Marker(hdc, hold[ch], level_bar(g, ch));
    }
    for (int ch = 0; ch < 2; ++ch)
        Level_Text(hdc, hold[ch], text_x(g), int16_t(level_top(g, ch) + 5 * g.h / 2), int16_t(2 * g.T - g.h), 0);
}

void enable_buttons(bool start, bool stop, bool reset) {
    const AnalyserControls& c = analyser_controls;
    if (c.hStartBtn) user::enable_window(c.hStartBtn, start);
    if (c.hStopBtn) user::enable_window(c.hStopBtn, stop);
    if (c.hResetBtn) user::enable_window(c.hResetBtn, reset);
}

void draw_accepted(HWND hWnd, const AnalyserLive& s, const AcceptResult& r) {
    // Stands before the early return, because a full recording must switch the buttons even when
    // nothing is to be drawn.
    if (r.full) enable_buttons(false, false, true);
    if (!r.new_step && !r.draw_meter) return;
    gdi::HDC hdc = gdi::get_dc(hWnd);
    if (!hdc) return;
    const AnalyserState& a = analyser;
    if (r.new_step) {
        // Before the steps, since it paints all the strips over.
        if (r.window_moved) Draw_TimeWindow(hdc);
        // Where the records skipped a second, the last step with records is further back.
        if (r.completed_from + 1 < a.CurStep && in_window(r.completed_from)) Draw_Timestep(hdc, r.completed_from, 1, 0);
        // The step just completed gets its final column. The bars are left out here and below, as
        // they belong to the live meter while records come in.
        if (a.CurStep > 0) Draw_Timestep(hdc, uint16_t(a.CurStep - 1), 1, 0);
        // Must be the last of the steps: each of these calls writes the same time text and lamps,
        // and the page has to end up with those of the current step.
        Draw_Timestep(hdc, a.CurStep, 1, 0);
        if (analyser_controls.hStepBar) user::set_scroll_pos(analyser_controls.hStepBar, SB_CTL, a.CurStep, true);
    }
    // After the steps, so that the lamps of the bits gathered so far light over what the step has
    // drawn.
    if (r.draw_meter) {
        PageDc dc = page_dc_begin(hdc, true);
        draw_live_meter(hdc, s);
        page_dc_end(dc);
    }
    gdi::release_dc(hWnd, hdc);
    if (r.new_step) Show_GapMarks(hWnd); // the completed steps may hold new gaps
}
