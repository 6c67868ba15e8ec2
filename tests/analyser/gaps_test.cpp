// The gaps of a recording as marks over the page: the bands of the runs in the view, the total of
// the whole recording, the note and its place, as tables over a known layout.
#include "analyser/analyser_gaps.h"
#include "analyser/analyser_state.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// The 1000 x 700 page of a font 16 high whose characters are 8 wide: G0 380, G1 796, no scrolling.
AnalyserLayout layout() {
    PageScroll s;
    return Analyser_Layout(1000, 700, 16, {72, 48, 72, 152}, s);
}

// Every step has data but the gaps given (first, end); the other channel may keep its data.
struct Recording {
    std::vector<uint8_t> steps = std::vector<uint8_t>(kStepBufferBytes, 0);
    Recording(std::initializer_list<std::pair<int, int>> gaps, bool right_has_data = false) {
        for (int s = 0; s < kStepEntries; ++s) set(s, 400, 420);
        for (auto [first, end] : gaps)
            for (int s = first; s < end; ++s) set(s, kNoStepData, right_has_data ? 420 : kNoStepData);
    }
    void set(int s, uint16_t l, uint16_t r) {
        uint8_t* e = steps.data() + kStepEntryBytes * s;
        e[0] = uint8_t(l >> 8), e[1] = uint8_t(l), e[2] = uint8_t(r >> 8), e[3] = uint8_t(r);
    }
};

TEST(AnalyserGaps, BandsOfTheViewAndTheTotalOfTheRecording) {
    const AnalyserLayout g = layout();
    const GraphScale gs = graph_scale(g, 0, 300);
    const int16_t top = int16_t(g.orgY + row_top(g, 0) + 1), bottom = int16_t(g.orgY + level_bottom(g, 1) + 1);
    auto x = [&](long s, uint16_t from = 0) { return int16_t(g.orgX + step_x(graph_scale(g, from, uint16_t(from + 300)), s)); };
    ASSERT_EQ(gs.G0, 380);
    ASSERT_EQ(x(11) - x(10), 1) << "a step is narrower than a band may be";
    struct Case {
        const char* what;
        Recording rec;
        uint16_t Term, ViewStart;
        std::vector<std::pair<int16_t, int16_t>> bands; // left, right
        long seconds;
    } cases[] = {
        {"no gaps: nothing at all", Recording({}), 280, 0, {}, 0},
        {"a one-step gap is 3 pixels about its column", Recording({{10, 11}}), 280, 0, {{393, 396}}, 1},
        {"a run is one band from its first column to its last one's end", Recording({{20, 30}}), 280, 0,
         {{x(20), x(30)}}, 10},
        {"separate runs are separate bands", Recording({{20, 30}, {100, 103}}), 280, 0,
         {{x(20), x(30)}, {x(100), x(103)}}, 13},
        {"widened bands that would touch are one", Recording({{10, 11}, {12, 13}}), 280, 0, {{393, 399}}, 2},
        {"steps from Term on were never recorded", Recording({{250, 300}}), 260, 0, {{x(250), x(260)}}, 10},
        {"a gap outside the view counts but has no band", Recording({{20, 30}, {400, 405}}), 600, 0,
         {{x(20), x(30)}}, 15},
        {"a later view places its bands from ViewStart", Recording({{20, 30}, {400, 405}}), 600, 300,
         {{x(400, 300), x(405, 300)}}, 15},
        {"a run cut by the view's edge ends there", Recording({{290, 310}}), 600, 0, {{x(290), x(300)}}, 20},
        {"a step with one level is no gap", Recording({{20, 30}}, true), 280, 0, {}, 0},
        {"an empty recording has none", Recording({{0, 6080}}), 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GapMarks m = Gap_Marks(g, c.rec.steps.data(), c.Term, c.ViewStart, uint16_t(c.ViewStart + 300));
        EXPECT_EQ(m.seconds, c.seconds);
        ASSERT_EQ(m.bands.size(), c.bands.size());
        for (size_t i = 0; i < c.bands.size(); ++i) {
            EXPECT_EQ(m.bands[i], (RECT{c.bands[i].first, top, c.bands[i].second, bottom})) << i;
            EXPECT_GE(m.bands[i].right - m.bands[i].left, kMinGapBandWidth) << i;
        }
    }
}

TEST(AnalyserGaps, BandsFollowTheScrolledPage) {
    PageScroll s;
    s.hpos = s.vpos = 100;
    const AnalyserLayout g = Analyser_Layout(500, 300, 16, {72, 48, 72, 152}, s);
    ASSERT_NE(g.orgX, 0);
    const Recording rec({{20, 30}});
    const GapMarks m = Gap_Marks(g, rec.steps.data(), 100, 0, 300);
    ASSERT_EQ(m.bands.size(), 1u);
    const GraphScale gs = graph_scale(g, 0, 300);
    EXPECT_EQ(m.bands[0], (RECT{int16_t(g.orgX + step_x(gs, 20)), int16_t(g.orgY + row_top(g, 0) + 1),
                                int16_t(g.orgX + step_x(gs, 30)), int16_t(g.orgY + level_bottom(g, 1) + 1)}));
}

TEST(AnalyserGaps, TheNoteTellsTheTotalInHoursMinutesAndSeconds) {
    EXPECT_EQ(Gap_Note(12), "No data\n0:00:12");
    EXPECT_EQ(Gap_Note(3 * 60 + 5), "No data\n0:03:05");
    EXPECT_EQ(Gap_Note(6000), "No data\n1:40:00");
}

// The note stands in the time band between the last minute text and the graph's right edge, off
// the band's lines, whatever step the view starts at.
TEST(AnalyserGaps, TheNoteStandsBesideTheLastMinuteText) {
    const AnalyserLayout g = layout();
    const int time_width = 56; // "0:00:00" at 8 pixels a character
    for (uint16_t from : {uint16_t(0), uint16_t(3000)}) {
        SCOPED_TRACE(from);
        const GraphScale gs = graph_scale(g, from, uint16_t(from + 300));
        const RECT box = Gap_NoteBox(g, from, uint16_t(from + 300), time_width);
        const POINT time_band = band(g, 8);
        EXPECT_GE(box.left, g.orgX + axis_x(gs, 4) + time_width / 2);
        EXPECT_LT(box.right, g.orgX + g.G1);
        EXPECT_GT(box.top, g.orgY + time_band.x);
        EXPECT_LT(box.bottom, g.orgY + time_band.y);
        EXPECT_GE(box.right - box.left, 20);
    }
    // A minute text that fills the last minute leaves no room: no box.
    EXPECT_EQ(Gap_NoteBox(g, 0, 300, 2 * (g.G1 - axis_x(graph_scale(g, 0, 300), 4))), RECT{});
}

} // namespace
