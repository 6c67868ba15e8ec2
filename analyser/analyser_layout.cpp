// The analyser page's geometry: placement, measures, graph columns and level columns.
#include "analyser/analyser_layout.h"

#include <algorithm>
#include <cmath>

// Computes where things stand on the page. Analyser_Layout derives the main measures from the
// window size, the text height h and the text widths, and the small functions after it give rows,
// strips and bands as multiples of h below Y0. graph_scale, step_x and their neighbours turn steps
// into pixel columns, and level_column splits a level into coloured parts. andisp is the layout
// that the drawing and the gap marks read, so it has to match the page as last painted.
AnalyserLayout andisp;

void reset_analyser_display() { andisp = AnalyserLayout{}; }

const char* const kRowNames[kLampRows] = {"No Lock Error", "Bi-Phase Error",   "Parity Error", "CRC Error",
                                          "Validity Bit High", "Overflow Left", "Overflow Right"};

namespace {

// Clamps instead of wrapping: 40000 becomes 32767, not a negative position.
int16_t c16(long v) { return int16_t(std::clamp(v, -32768L, 32767L)); }

} // namespace

AnalyserLayout Analyser_Layout(int cx, int cy, int h, const AnalyserTextWidths& w, PageScroll& s) {
    AnalyserLayout g;
    g.h = c16(h);
    g.u = c16(h / 4);
    const long u = g.u;
    g.W = c16(std::max(152 * u, 8L * w.time));
    g.H = c16(25L * h);
    const long W = g.W, H = g.H;

    // Horizontally the page has 2u on either side, vertically h/2 above and below.
    const PageSpan across = Page_FitAcross(cx, W, u, s);
    const long ox = across.overflow;
    g.X0 = across.start;
    g.X1 = across.end;
    g.hbar = across.bar;
    const PageSpan down = Page_FitDown(cy, H, h, -long(cy), s);
    const long oy = down.overflow;
    g.Y0 = down.start;
    g.Y1 = down.end;
    g.vbar = down.bar;
    // hpos is a percentage of the overflow: with 200 pixels too many and hpos 50 the origin is at
    // -100.
    g.orgX = c16(-((ox * s.hpos) / 100));
    // With vpos 0 the origin is the window's lower edge, y = cy.
    g.orgY = c16(cy - (oy * s.vpos) / 100);

    const long X0 = g.X0;
    g.LL = c16(X0 + h / 2);
    g.LR = c16(X0 + 5L * h / 4);
    g.namex = c16(X0 + 7L * h / 4);
    g.BL = c16(X0 + h / 2 + w.scale);
    g.BR = c16(g.BL + h);
    g.T = c16(h / 2 + w.level / 2);
    // The graph starts right of the row names or of the bar with its level text, whichever reaches
    // further. The text is centred T right of the bar, so 2T leaves h / 2 free on both sides of
    // it.
    g.G0 = c16(X0 + std::max(2L * h + w.longname, (g.BR - X0) + 2L * g.T));
    g.G1 = c16(g.X1 - h / 2);
    g.btnw = c16((g.G0 - X0) / 3);
    return g;
}

int16_t row_top(const AnalyserLayout& g, int row) {
    const long h = g.h;
    // Rows 0 to 5 are 1.5h apart, but row 6 shares a band with row 5 and sits closer. With h 16
    // they start at 126 and 142 below Y0, where the regular step would give 150.
    return c16(g.Y0 + (row < 6 ? (12L * row + 3) * h / 8 : 71 * h / 8));
}
int16_t row_bottom(const AnalyserLayout& g, int row) {
    const long h = g.h;
    return c16(g.Y0 + (row < 6 ? (12L * row + 9) * h / 8 : 77 * h / 8));
}
int16_t name_top(const AnalyserLayout& g, int row) {
    const long h = g.h;
    return c16(g.Y0 + (row < 6 ? (6L * row + 1) * h / 4 : 35 * h / 4));
}
// Both strips are 5h high, which column_scale relies on when it measures the left one for both.
int16_t level_top(const AnalyserLayout& g, int channel) { return c16(g.Y0 + (channel ? 33L : 21L) * g.h / 2); }
int16_t level_bottom(const AnalyserLayout& g, int channel) { return c16(g.Y0 + (channel ? 43L : 31L) * g.h / 2); }
int16_t marker_top(const AnalyserLayout& g, int channel) { return c16(g.Y0 + (channel ? 173L : 125L) * g.h / 8); }
int16_t marker_bottom(const AnalyserLayout& g, int channel) {
    return c16(g.Y0 + (channel ? 175L : 127L) * g.h / 8);
}
int16_t time_text_top(const AnalyserLayout& g) { return c16(g.Y0 + 89L * g.h / 4); }
// One pixel below the end of the time band at 23.5h.
int16_t controls_top(const AnalyserLayout& g) { return c16(g.Y0 + 188L * g.h / 8 + 1); }
int16_t controls_height(const AnalyserLayout& g) { return c16(12L * g.h / 8); }
int16_t text_x(const AnalyserLayout& g) { return c16(g.BR + g.T); }

RECT lamp_box(const AnalyserLayout& g, int row) {
    return {g.LL, c16(row_top(g, row) + 1), g.LR, row_bottom(g, row)};
}
RECT level_bar(const AnalyserLayout& g, int channel) {
    return {g.BL, level_top(g, channel), g.BR, level_bottom(g, channel)};
}

// The point carries a range, not a position: x is the top and y the bottom. With h 16 the time
// band, k = 8, is 352 to 376 below Y0.
POINT band(const AnalyserLayout& g, int k) {
    const long h = g.h;
    long top, bottom;
    if (k < 5) top = 3 * k * h / 2, bottom = 3 * (k + 1) * h / 2;
    else if (k == 5) top = 15 * h / 2, bottom = 10 * h;
    else if (k == 6) top = 10 * h, bottom = 16 * h;
    else if (k == 7) top = 16 * h, bottom = 22 * h;
    else top = 22 * h, bottom = 22 * h + 3 * h / 2;
    return {c16(g.Y0 + top), c16(g.Y0 + bottom)};
}

GraphScale graph_scale(const AnalyserLayout& g, uint16_t ViewStart, uint16_t ViewEnd) {
    GraphScale gs;
    gs.G0 = g.G0;
    gs.G1 = g.G1;
    gs.ViewStart = ViewStart;
    gs.ViewEnd = ViewEnd;
    // An empty or reversed view falls back to 300 steps, which avoids a division by zero.
    const int span = ViewEnd > ViewStart ? ViewEnd - ViewStart : 300;
    gs.k = double(g.G1 - g.G0) / span;
    return gs;
}

int16_t step_x(const GraphScale& gs, long s) {
    // Rounded to the nearest pixel. The right edge of a step is step_x of the next one, so
    // neighbouring columns meet without holes.
    return c16(gs.G0 + long(std::trunc(gs.k * double(s - gs.ViewStart) + 0.5)));
}

int16_t axis_x(const GraphScale& gs, int r) {
    // The ends are returned as they are, so the outer ticks match the graph's edges whatever the
    // scale rounds to.
    if (r <= 0) return gs.G0;
    if (r >= 5) return gs.G1;
    return c16(gs.G0 + long(std::trunc(r * 60 * gs.k + 0.5)));
}

int16_t marker_x(const GraphScale& gs, long s) {
    // Cut off, not rounded as in step_x: at 1.5 pixels per step, the marker of the second step is
    // at 1 and its column at 2.
    return c16(gs.G0 + long(std::trunc(double(s - gs.ViewStart) * gs.k)));
}

double column_scale(const AnalyserLayout& g, const MeterScale& s) {
    // Pixels per dB, and negative since y grows downwards: a strip of 80 pixels for -60 to 0 gives
    // about -1.33.
    return double(level_top(g, 0) - level_bottom(g, 0)) / double(s.max - s.min);
}

// For v = 400, t = 100, b = 180 and a scale from -60 to 0 with sw -20, d is -10. Black runs from
// black_from to 113, red from 113 to 127 and green from 127 to 181.
LevelColumn level_column(uint16_t v, int16_t t, int16_t b, int16_t black_from, double F, const MeterScale& s) {
    LevelColumn c;
    auto add = [&c](ColumnColour colour, long top, long bottom) {
        // Empty parts are dropped, so n counts just the parts that have height.
        if (bottom > top) c.parts[c.n++] = {colour, c16(top), c16(bottom)};
    };
    const float d = float(v) / -40.0f;
    // 65534 gives -1638.35 and still passes as a level; 65535 gives -1638.375.
    if (d < -1638.35f) { // 65535: the step has no data; a bar still erases its hold marker above
        add(ColumnColour::Black, black_from, t);
        add(ColumnColour::Gray, t, b + 1);
        return c;
    }
    auto y = [&](double db) { return long(t) + long(std::trunc((db - s.max) * F + 0.5)); };
    // A level above the scale is drawn as a full column.
    const double top_db = std::min<double>(d, s.max);
    // For a level below the scale the limit b + 1 applies, and the whole strip is black.
    add(ColumnColour::Black, black_from, std::min(y(top_db), long(b) + 1));
    if (d > s.sw && s.sw < s.max) add(ColumnColour::Red, y(top_db), y(std::max(s.min, s.sw)));
    if (d > s.min && s.min < s.sw) add(ColumnColour::Green, y(std::min<double>({d, double(s.sw), double(s.max)})), long(b) + 1);
    return c;
}
