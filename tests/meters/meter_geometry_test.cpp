// Level-to-pixel geometry of bars, markers, level texts, the dB scale and the meter layout.
#include "base/meter_display.h"
#include "base/meter_geometry.h"
#include "meters/meter_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const MeterScale kDefault{0, -80, -10};
// A bar 100 pixels high on the default scale: 1.25 pixels per dB, the warning line 12 down.
const RECT kBar{10, -110, 30, -10};

TEST(LevelPosition, MapsLevelsOntoTheBar) {
    struct Case {
        uint16_t level;
        int16_t bar_max;
        MeterScale scale;
        int16_t want;
    } cases[] = {
        {0, 100, kDefault, 0},
        {400, 100, kDefault, 12},
        {1600, 100, kDefault, 50},
        {3199, 100, kDefault, 99},
        {3200, 100, kDefault, 100},
        {3400, 100, kDefault, 100},
        {10000, 100, kDefault, 100},
        {65535, 100, kDefault, 100},
        // A scale topped at +20 dB puts 0 dBFS a fifth of the way down.
        {0, 100, {20, -80, -10}, 20},
        // Above the top of the scale the position is clamped to 0.
        {0, 100, {-20, -80, -30}, 0},
        {800, 100, {-20, -80, -30}, 0},
        {801, 100, {-20, -80, -30}, 0},
        {840, 300, {-20, -80, -30}, 5},
        // Large bars must not overflow the product.
        {65535, 32000, {0, -20, -10}, 32000},
        {400, 32000, {0, -20, -10}, 16000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(level_position(c.level, c.bar_max, c.scale), c.want) << c.level << " on " << c.bar_max;
}

TEST(LevelPosition, DegenerateScaleLightsNothing) {
    EXPECT_EQ(level_position(0, 100, {-20, -20, -20}), 100);
    EXPECT_EQ(switch_position(100, {-20, -20, -20}), 0);
}

TEST(SwitchPosition, ClampsToTheBar) {
    EXPECT_EQ(switch_position(100, kDefault), 12);
    EXPECT_EQ(switch_position(100, {0, -80, 10}), 0);     // warning above the top
    EXPECT_EQ(switch_position(100, {0, -80, -100}), 100); // warning below the bottom
}

TEST(BarFills, DefaultScale) {
    const int16_t th = 16; // the unlit part reaches 4 pixels above the bar
    struct Case {
        uint16_t level;
        RECT green;
        bool has_red;
        RECT red;
        RECT black;
    } cases[] = {
        // Full scale: green below the warning line, red above it up to the top, no black.
        {0, {10, -98, 30, -9}, true, {10, -110, 30, -97}, {10, -114, 30, -110}},
        // -10 dB: no red part.
        {400, {10, -98, 30, -9}, false, {}, {10, -114, 30, -98}},
        {1600, {10, -60, 30, -9}, false, {}, {10, -114, 30, -60}},
        // Missing level and a level below the scale: the whole bar unlit.
        {10000, {10, -10, 30, -9}, false, {}, {10, -114, 30, -10}},
        {3400, {10, -10, 30, -9}, false, {}, {10, -114, 30, -10}},
        // -5 dB: red between the level and the warning line.
        {200, {10, -98, 30, -9}, true, {10, -104, 30, -97}, {10, -114, 30, -104}},
    };
    for (const Case& c : cases) {
        const BarFills f = bar_fills(c.level, kBar, th, kDefault);
        EXPECT_EQ(f.green, c.green) << c.level;
        EXPECT_EQ(f.has_red, c.has_red) << c.level;
        if (c.has_red) {
            EXPECT_EQ(f.red, c.red) << c.level;
        }
        EXPECT_EQ(f.black, c.black) << c.level;
    }
}

TEST(MarkerShape, AtTheBottomOfTheScaleIsCutAtTheBar) {
    const MarkerShape m = marker_shape(3200, kBar, 18, kDefault);
    ASSERT_TRUE(m.shown);
    EXPECT_FALSE(m.red);
    const POINT want[6] = {{14, -13}, {26, -13}, {29, -10}, {26, -10}, {14, -10}, {11, -10}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.points[i], want[i]) << i;
    EXPECT_FALSE(marker_shape(3201, kBar, 18, kDefault).shown);
    EXPECT_FALSE(marker_shape(10000, kBar, 18, kDefault).shown);
    EXPECT_FALSE(marker_shape(65535, kBar, 18, kDefault).shown);
}

TEST(MarkerShape, ColourAndUpperHalfAboveTheBar) {
    struct Case {
        uint16_t level;
        bool red;
        int16_t yc;
    } cases[] = {{0, true, -110}, {400, true, -98}, {401, false, -98}, {1600, false, -60}};
    for (const Case& c : cases) {
        const MarkerShape m = marker_shape(c.level, kBar, 18, kDefault);
        ASSERT_TRUE(m.shown) << c.level;
        EXPECT_EQ(m.red, c.red) << c.level;
        EXPECT_EQ(m.points[2], (POINT{29, c.yc})) << c.level;
        EXPECT_EQ(m.points[0].y, c.yc - 3) << c.level; // the upper half may stand above the bar
        EXPECT_EQ(m.points[3].y, c.yc + 3) << c.level;
    }
}

TEST(LevelText, Texts) {
    struct Case {
        uint16_t level, ovr;
        const char* want;
    } cases[] = {
        {0, 0, "0.0"},      {1, 0, "0.0"},       {2, 0, "0.0"},       {3, 0, "-0.1"},    {400, 0, "-10.0"},
        {3400, 0, "-85.0"}, {5999, 0, "-150.0"}, {6000, 0, "-150.0"}, {6001, 0, "UFL"},  {10000, 0, "UFL"},
        {65535, 0, "UFL"},  {39, 0, "-1.0"},     {0, 1, "OVR"},       {65535, 1, "OVR"}, {400, 7, "OVR"},
    };
    for (const Case& c : cases) {
        char text[16];
        level_text(c.level, c.ovr, text, sizeof text);
        EXPECT_STREQ(text, c.want) << c.level;
    }
}

TEST(LevelText, BoxIsCentredAndOneTextHigh) {
    EXPECT_EQ(level_text_box(100, -200, 50, 16), (RECT{75, -200, 125, -184}));
}

std::vector<std::string> label_texts(const ScalePlan& p) {
    std::vector<std::string> v;
    for (const ScaleLabel& l : p.labels)
        v.push_back(l.text);
    return v;
}

TEST(GenScal, LabelsByRoom) {
    using V = std::vector<std::string>;
    struct Case {
        int16_t texthight;
        V want;
    } cases[] = {
        {10, {"-80", "-70", "-60", "-50", "-40", "-30", "-20", "-10", "0"}},
        {16, {"-80", "-60", "-40", "-20", "0"}},
        {30, {"-80", "0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(label_texts(scale_plan(1, kBar, 20, 1, c.texthight, kDefault)), c.want) << c.texthight;
    EXPECT_TRUE(scale_plan(1, kBar, 20, 0, 10, kDefault).labels.empty());
}

TEST(GenScal, LabelPositions) {
    const ScalePlan p = scale_plan(1, kBar, 20, 1, 16, kDefault);
    ASSERT_EQ(p.labels.size(), 5u);
    // Right end 0.7 bar widths left of the bar; half a text height above the mark, the ends
    // shifted by one pixel into the scale.
    const int16_t x = 10 - 14;
    EXPECT_EQ(p.labels[0].x, x);
    EXPECT_EQ(p.labels[0].y, -10 - 8 - 1); // -80: trunc(-80 * -1.25) - 110 - 9
    EXPECT_EQ(p.labels[1].y, -35 - 8);     // -60: trunc(-20 * -1.25) - 110 - 8
    EXPECT_EQ(p.labels[4].y, -110 - 7);    // 0
}

TEST(GenScal, MarkLines) {
    // 1.25 pixels per dB: 10 dB and 5 dB marks, no 1 dB marks.
    const ScalePlan p = scale_plan(1, kBar, 20, 0, 16, kDefault);
    ASSERT_EQ(p.lines.size(), 9u + 15u);
    struct Case {
        size_t index;
        ScaleLine want;
    } cases[] = {
        {0, {0, 40, -10}},   // -80 dB sits on the bottom edge exactly
        {1, {0, 40, -23}},   // -70 dB: trunc(87.5) above the top
        {8, {0, 40, -110}},  // 0 dB
        {9, {5, 35, -17}},   // the first 5 dB mark, -75 dB
        {23, {5, 35, -104}}, // the last, -5 dB
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.lines[c.index].x1, c.want.x1) << c.index;
        EXPECT_EQ(p.lines[c.index].x2, c.want.x2) << c.index;
        EXPECT_EQ(p.lines[c.index].y, c.want.y) << c.index;
    }
}

TEST(GenScal, FineMarksNeedRoom) {
    struct Case {
        int16_t height;
        size_t lines; // 9 major, 15 at 5 dB, 79 at 1 dB
    } cases[] = {{79, 9}, {80, 24}, {399, 24}, {400, 103}};
    for (const Case& c : cases) {
        const RECT bar{10, int16_t(-10 - c.height), 30, -10};
        EXPECT_EQ(scale_plan(1, bar, 20, 0, 16, kDefault).lines.size(), c.lines) << c.height;
    }
    const ScalePlan fine = scale_plan(1, {10, -410, 30, -10}, 20, 0, 16, kDefault);
    EXPECT_EQ(fine.lines.back().x1, 7); // 3/20 of the gap either side
    EXPECT_EQ(fine.lines.back().x2, 33);
}

TEST(GenScal, FourBarsLabelledOnce) {
    const ScalePlan p = scale_plan(4, kBar, 20, 1, 16, kDefault);
    EXPECT_EQ(p.labels.size(), 5u);
    for (const ScaleLabel& l : p.labels)
        EXPECT_EQ(l.x, -4);
    ASSERT_EQ(p.lines.size(), 4 * 24u);
    for (int j = 0; j < 4; ++j) {
        const ScaleLine& first = p.lines[size_t(24 * j)];
        EXPECT_EQ(first.x1, 0 + 40 * j) << j;
        EXPECT_EQ(first.x2, 40 + 40 * j) << j;
        EXPECT_EQ(first.y, -10) << j;
    }
}

TEST(GenScal, OtherScales) {
    // -20 ... -100 dB: the labels read the scale's own values.
    EXPECT_EQ(label_texts(scale_plan(1, kBar, 20, 1, 10, {-20, -100, -30})),
              (std::vector<std::string>{"-100", "-90", "-80", "-70", "-60", "-50", "-40", "-30", "-20"}));
    EXPECT_TRUE(scale_plan(1, kBar, 20, 1, 10, {-20, -20, -20}).lines.empty());
}

struct LayoutCase {
    int16_t cx, cy;
    int nbars;
    int16_t noxleg, noyscd;
    RECT area;
    int16_t barbr;
};

TEST(Layout, RoomForTextsAndLabels) {
    // Font sizes: "  -100 " 56 wide, " -188.8 " 64 wide and 16 high.
    const LayoutCase cases[] = {
        // Wide: narrowed to four value widths and centred right of the scale.
        {800, 400, 4, 0, 0, {300, -368, 556, -48}, 32},
        // Exactly the scale plus four values wide.
        {312, 400, 4, 0, 0, {56, -368, 304, -48}, 31},
        // One pixel narrower: no texts; the bars take the full height less a text line.
        {311, 400, 4, 1, 0, {56, -384, 303, -16}, 30},
        // Lower than 8 text heights: no texts either.
        {800, 127, 4, 1, 0, {300, -111, 556, -16}, 32},
        {800, 128, 4, 0, 0, {300, -96, 556, -48}, 32},
        // Narrower than the scale plus 80 pixels: no labels, the bars start 2 spacebr in.
        {135, 400, 4, 1, 1, {8, -384, 127, -16}, 14},
        {136, 400, 4, 1, 0, {56, -384, 128, -16}, 9},
        // The peak meter: two value widths, legends one row less.
        {800, 400, 2, 0, 0, {364, -368, 492, -32}, 32},
        {183, 400, 2, 1, 0, {56, -384, 175, -16}, 29},
        {184, 400, 2, 0, 0, {56, -368, 176, -32}, 30},
    };
    for (const LayoutCase& c : cases) {
        MeterDisplay d;
        level_layout(d, c.cx, c.cy, 56, 64, 16, c.nbars);
        EXPECT_EQ(d.noxleg, c.noxleg) << c.cx << "x" << c.cy;
        EXPECT_EQ(d.noyscd, c.noyscd) << c.cx << "x" << c.cy;
        EXPECT_EQ(d.level_bars, c.area) << c.cx << "x" << c.cy;
        EXPECT_EQ(d.barbr, c.barbr) << c.cx << "x" << c.cy;
        EXPECT_EQ(d.spacebr, 4);
    }
}

TEST(Layout, Bars) {
    MeterDisplay d;
    level_layout(d, 800, 400, 56, 64, 16, 4);
    const int16_t lefts[4] = {316, 380, 444, 508}, rights[4] = {348, 412, 476, 540};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d.bars[k], (RECT{lefts[k], -368, rights[k], -48})) << k;
    }
    level_layout(d, 135, 400, 56, 64, 16, 4); // barbr 14: the half slots round down
    EXPECT_EQ(d.bars[0], (RECT{15, -384, 29, -16}));
    EXPECT_EQ(d.bars[3], (RECT{99, -384, 113, -16}));
}
} // namespace
