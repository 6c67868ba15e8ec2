// The analyser page's geometry, its level columns and the step navigation, as tables.
#include "analyser/analyser_layout.h"
#include "analyser/analyser_nav.h"
#include "platform/user.h"

#include <gtest/gtest.h>

namespace {

// Text widths of a font whose characters are h/2 wide (as the test platform measures them).
AnalyserTextWidths widths(int h) { return {9 * h / 2, 6 * h / 2, 9 * h / 2, 19 * h / 2}; }

// The cases fix the page's size and origin in units of u, which is a quarter of the text height:
// at h 16 the page is 608 by 400 pixels. Centred in 1000 by 700 it starts at (1000 - 608) / 2 =
// 196. Logical y values are negative because orgY is the window's height: -550 + 700 puts the top
// at 150.
TEST(AnalyserLayout, PagePlacement) {
    struct Case {
        int cx, cy, h, hpos, vpos;
        int X0, X1, Y0, Y1, G0, G1, btnw, orgX, orgY;
        bool hbar, vbar;
        int hline, hpage, vline, vpage;
    } cases[] = {
        // larger than the page both ways: centred, no bars
        {1000, 700, 16, 40, 40, 196, 804, -550, -150, 380, 796, 61, 0, 700, false, false, 0, 0, 0, 0},
        // narrower than 4u + W and lower than H + h: at the margins, both bars
        {500, 300, 16, 0, 0, 8, 616, -292, 108, 192, 608, 61, 0, 300, true, true, 12, 403, 20, 258},
        // at hpos 100 the right page edge sits 2u inside the window's right edge
        {500, 300, 16, 100, 100, 8, 616, -292, 108, 192, 608, 61, -124, 184, true, true, 12, 403, 20, 258},
        // a font twice as large makes everything twice as large
        {1400, 900, 32, 0, 0, 92, 1308, -850, -50, 460, 1292, 122, 0, 900, false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Analyser_Layout both reads and writes the scroll state, so each case starts with a new
        // one.
        PageScroll s;
        s.hpos = int16_t(c.hpos);
        s.vpos = int16_t(c.vpos);
        const AnalyserLayout g = Analyser_Layout(c.cx, c.cy, c.h, widths(c.h), s);
        SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy << " h " << c.h);
        EXPECT_EQ(g.X0, c.X0);
        EXPECT_EQ(g.X1, c.X1);
        EXPECT_EQ(g.Y0, c.Y0);
        EXPECT_EQ(g.Y1, c.Y1);
        EXPECT_EQ(g.G0, c.G0);
        EXPECT_EQ(g.G1, c.G1);
        EXPECT_EQ(g.btnw, c.btnw);
        EXPECT_EQ(g.orgX, c.orgX);
        EXPECT_EQ(g.orgY, c.orgY);
        EXPECT_EQ(g.hbar, c.hbar);
        EXPECT_EQ(g.vbar, c.vbar);
        EXPECT_EQ(s.hpage, c.hpage);
        EXPECT_EQ(s.vpage, c.vpage);
        // The line sizes are compared only when the bar exists, while the page sizes above must be
        // 0 without one.
        if (c.hbar) {
            EXPECT_EQ(s.hline, c.hline);
        }
        if (c.vbar) {
            EXPECT_EQ(s.vline, c.vline);
        }
        // A position left over from a smaller window, 40 in the first case, must go back to 0 once
        // the bar is gone, or the centred page would be shifted.
        if (!c.hbar) {
            EXPECT_EQ(s.hpos, 0);
        }
        if (!c.vbar) {
            EXPECT_EQ(s.vpos, 0);
        }
        // At the end of the scroll range the origin is -124, so the right edge is at 616 - 124 =
        // 492, which is 500 less 2u with u = 4.
        if (c.hpos == 100) {
            EXPECT_EQ(g.orgX + g.X1, c.cx - 2 * g.u);
        }
        EXPECT_EQ(controls_height(g), 12 * c.h / 8);
    }
}

TEST(AnalyserLayout, RowsBandsAndTexts) {
    PageScroll s;
    const AnalyserLayout g = Analyser_Layout(1000, 700, 16, widths(16), s);
    // Offsets from Y0 at u = 4. Rows 0 to 5 are 24 pixels apart, but row 6 follows row 5 after
    // only 16, because these two share one band.
    struct Case {
        int row, top, bottom, name;
    } rows[] = {{0, 6, 18, 4}, {1, 30, 42, 28}, {5, 126, 138, 124}, {6, 142, 154, 140}};
    for (const Case& c : rows) {
        EXPECT_EQ(row_top(g, c.row), g.Y0 + c.top) << c.row;
        EXPECT_EQ(row_bottom(g, c.row), g.Y0 + c.bottom) << c.row;
        EXPECT_EQ(name_top(g, c.row), g.Y0 + c.name) << c.row;
    }
    EXPECT_EQ(level_top(g, 0), g.Y0 + 168);
    EXPECT_EQ(level_bottom(g, 0), g.Y0 + 248);
    EXPECT_EQ(level_top(g, 1), g.Y0 + 264);
    EXPECT_EQ(level_bottom(g, 1), g.Y0 + 344);
    EXPECT_EQ(marker_top(g, 0), g.Y0 + 250);
    EXPECT_EQ(marker_bottom(g, 1), g.Y0 + 350);
    EXPECT_EQ(time_text_top(g), g.Y0 + 356);
    EXPECT_EQ(controls_top(g), g.Y0 + 377);
    // A band is a pair of top and bottom carried in a POINT. Band 5 runs from 120 to 160 and so
    // encloses rows 5 and 6, and band 8 ends one pixel above the controls.
    EXPECT_EQ(band(g, 0), (POINT{g.Y0, int16_t(g.Y0 + 24)}));
    EXPECT_EQ(band(g, 5), (POINT{int16_t(g.Y0 + 120), int16_t(g.Y0 + 160)}));
    EXPECT_EQ(band(g, 8), (POINT{int16_t(g.Y0 + 352), int16_t(g.Y0 + 376)}));
    EXPECT_EQ(text_x(g), g.BR + g.T);
}

TEST(AnalyserLayout, StepColumnsSpanTheGraph) {
    PageScroll s;
    const AnalyserLayout g = Analyser_Layout(1000, 700, 16, widths(16), s);
    // The view covers steps 60 to 360, five minutes, so the axis marks are 60 steps apart and mark
    // 5 falls on the right edge.
    const GraphScale gs = graph_scale(g, 60, 360);
    EXPECT_EQ(step_x(gs, 60), g.G0);
    EXPECT_EQ(step_x(gs, 360), g.G1);
    EXPECT_EQ(axis_x(gs, 0), g.G0);
    EXPECT_EQ(axis_x(gs, 5), g.G1);
    EXPECT_EQ(axis_x(gs, 1), step_x(gs, 120));
    EXPECT_EQ(marker_x(gs, 60), g.G0);
    // 416 pixels for 300 steps: step 61 starts at 1.387, rounded; the marker truncates.
    EXPECT_EQ(step_x(gs, 61), g.G0 + 1);
    // Step 62 lies 2 * 416 / 300 = 2.77 pixels from the left: the column rounds this to 3, the
    // marker cuts it to 2.
    EXPECT_EQ(step_x(gs, 62), g.G0 + 3);
    EXPECT_EQ(marker_x(gs, 62), g.G0 + 2);
}

TEST(AnalyserLayout, LevelColumns) {
    using C = ColumnColour;
    // The value counts fortieths of a dB below full scale, so 200 is -5 dB.
    const MeterScale def; // 0 ... -80 dB, warning -10 dB
    // Strip 0 ... 79 (80 pixels, 1 per dB).
    const double F = -1.0;
    struct Case {
        uint16_t v;
        int black_from;
        MeterScale s;
        // The expected column gives the number of parts, then colour, top and bottom of each, with
        // the bottom excluded; that is why a strip ending at row 79 has parts ending at 80.
        LevelColumn want;
    } cases[] = {
        {65535, 0, def, {1, {{C::Gray, 0, 80}}}},
        {65535, -2, def, {2, {{C::Black, -2, 0}, {C::Gray, 0, 80}}}},
        {0, 0, def, {2, {{C::Red, 0, 10}, {C::Green, 10, 80}}}},
        {400, 0, def, {2, {{C::Black, 0, 10}, {C::Green, 10, 80}}}}, // exactly at the warning level: no red
        {200, 0, def, {3, {{C::Black, 0, 5}, {C::Red, 5, 10}, {C::Green, 10, 80}}}},
        {2000, 0, def, {2, {{C::Black, 0, 50}, {C::Green, 50, 80}}}},
        {3400, 0, def, {1, {{C::Black, 0, 80}}}}, // below the scale: black
        {6000, 0, def, {1, {{C::Black, 0, 80}}}},
        {1000, -2, def, {2, {{C::Black, -2, 25}, {C::Green, 25, 80}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(level_column(c.v, 0, 79, int16_t(c.black_from), F, c.s), c.want) << c.v;
}

TEST(StepNavigation, ScrollCodes) {
    // The end of the view is excluded, so going from 299 to 300 shifts the view of 0 to 300 by a
    // minute. Page moves land on full minutes, and steps stop at 0 and 5999. A thumb at 1000 moves
    // the view only as far as needed: its end becomes 1020, the next full minute, and its start
    // 720. A line left at step 0 still counts as moved, whereas codes that are not handled do not.
    struct Case {
        uint16_t step, start, end;
        WPARAM code;
        uint16_t thumb;
        uint16_t want_step, want_start, want_end;
        bool moved;
    } cases[] = {
        {125, 0, 300, SB_LINELEFT, 0, 124, 0, 300, true},
        {1, 0, 300, SB_LINELEFT, 0, 0, 0, 300, true},
        {0, 0, 300, SB_LINELEFT, 0, 0, 0, 300, true},
        {5999, 5700, 6000, SB_LINERIGHT, 0, 5999, 5700, 6000, true},
        {5999, 5700, 6000, SB_PAGERIGHT, 0, 5999, 5700, 6000, true},
        {5939, 5640, 5940, SB_PAGERIGHT, 0, 5940, 5700, 6000, true},
        {5940, 5700, 6000, SB_PAGERIGHT, 0, 5999, 5700, 6000, true},
        {125, 0, 300, SB_PAGELEFT, 0, 60, 0, 300, true},   // 0:02:05 to 0:01:00
        {60, 0, 300, SB_PAGELEFT, 0, 0, 0, 300, true},     // 0:01:00 to 0:00:00
        {125, 0, 300, SB_PAGERIGHT, 0, 180, 0, 300, true}, // 0:02:05 to 0:03:00
        {299, 0, 300, SB_LINERIGHT, 0, 300, 60, 360, true},
        {60, 60, 360, SB_LINELEFT, 0, 59, 0, 300, true},
        {0, 0, 300, SB_THUMBTRACK, 1000, 1000, 720, 1020, true},
        {1000, 720, 1020, SB_THUMBPOSITION, 100, 100, 60, 360, true},
        {100, 60, 360, SB_TOP, 0, 100, 60, 360, false},
        {100, 60, 360, SB_ENDSCROLL, 0, 100, 60, 360, false},
    };
    for (const Case& c : cases) {
        const StepMove m = step_move(c.step, c.start, c.end, c.code, c.thumb);
        SCOPED_TRACE(testing::Message() << "step " << c.step << " code " << c.code);
        EXPECT_EQ(m.step, c.want_step);
        EXPECT_EQ(m.ViewStart, c.want_start);
        EXPECT_EQ(m.ViewEnd, c.want_end);
        EXPECT_EQ(m.moved, c.moved);
        // The view keeps its length of 300 steps, so comparing the starts is enough to tell
        // whether it moved.
        EXPECT_EQ(m.window_moved, c.want_start != c.start);
    }
}

} // namespace
