// What the meter primitives draw, in device pixels on the recording target.
#include "base/settings.h"
#include "base/meter_display.h"
#include "base/meter_draw.h"
#include "platform/gdi.h"
#include "platform/headless/headless.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using headless::DrawOp;

// Draws bars, markers, level texts and scales on a headless window and compares the recorded
// operations with exact pixels. Each test draws through the one context that SetUp prepares, then
// picks out a kind of operation with ops. Expected positions count up from the lower left corner
// as negative y, and adding cy turns them into the device pixels of the recording. The recording
// accumulates, so it has to be empty before a drawing whose operations are counted.
constexpr COLORREF kGreen = RGB(0, 220, 0), kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(192, 192, 192);

LRESULT proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return user::def_window_proc(hWnd, message, wParam, lParam);
}

// A window with a context set up as the meters set it up: origin at the lower left corner.
class Primitives : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset();
        reset_settings();
        reset_meter_display();
        meter_display.texthight = 16;
        user::register_class(
            {"KIVTest", CS_HREDRAW | CS_VREDRAW, proc, nullptr, RGB(192, 192, 192), nullptr});
        hWnd = user::create_window("KIVTest", "test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0);
        user::show_window(hWnd, SW_SHOWNORMAL);
        // Taken from the client area rather than the 300 pixels asked for, which include the
        // frame; the origin and the expected positions both hang on it.
        cy = user::get_client_rect(hWnd).bottom;
        hdc = gdi::get_dc(hWnd);
        gdi::set_viewport_org(hdc, 0, cy);
        gdi::set_bk_color(hdc, kFace);
        headless::clear_draw_ops(hWnd);
    }
    void TearDown() override { gdi::release_dc(hWnd, hdc); }

    // A logical rectangle in device pixels.
    RECT dev(RECT r) const { return {r.left, int16_t(r.top + cy), r.right, int16_t(r.bottom + cy)}; }
    // Keeps the drawing order, which the fill and line tests index by, and returns copies, so a
    // result outlives a later clear_draw_ops.
    std::vector<DrawOp> ops(DrawOp::Kind kind) const {
        std::vector<DrawOp> v;
        for (const DrawOp& op : headless::draw_ops(hWnd))
            if (op.kind == kind) v.push_back(op);
        return v;
    }

    HWND hWnd = 0;
    int16_t cy = 0;
    gdi::HDC hdc = nullptr;
};

// A bar 100 pixels high on the default scale (0 ... -80 dB, warning -10 dB): 12 pixels to the
// warning line.
const RECT kBar{10, -110, 30, -10};

TEST_F(Primitives, LevelBarFills) {
    struct Fill {
        RECT rect;
        COLORREF color;
    };
    // Levels count down from full scale in fortieths of a dB: 400 is -10 dB and falls on the
    // warning line itself, so no red is drawn. 3400 and 10000 lie below the -80 dB end, where the
    // position stops at 100 and green shrinks to the single row from -10 to -9.
    struct Case {
        uint16_t level;
        std::vector<Fill> want; // in drawing order
    } cases[] = {
        {0, {{{10, -98, 30, -9}, kGreen}, {{10, -110, 30, -97}, kRed}, {{10, -114, 30, -110}, kBlack}}},
        {400, {{{10, -98, 30, -9}, kGreen}, {{10, -114, 30, -98}, kBlack}}},
        {10000, {{{10, -10, 30, -9}, kGreen}, {{10, -114, 30, -10}, kBlack}}},
        {3400, {{{10, -10, 30, -9}, kGreen}, {{10, -114, 30, -10}, kBlack}}},
    };
    for (const Case& c : cases) {
        headless::clear_draw_ops(hWnd);
        Level_Bar(hdc, c.level, kBar);
        const std::vector<DrawOp> rects = ops(DrawOp::Rectangle);
        ASSERT_EQ(rects.size(), c.want.size()) << c.level;
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].rect, dev(c.want[i].rect)) << c.level << " fill " << i;
            EXPECT_EQ(rects[i].color, c.want[i].color) << c.level << " fill " << i;
            EXPECT_EQ(rects[i].pen, kBlack) << "outlined with the context's pen";
        }
    }
}

TEST_F(Primitives, MarkerAtTheScaleEnds) {
    // At this text height the marker reaches 3 pixels either side of its level. Level 3200 is -80
    // dB, at y -10 on the bar's bottom edge, so the two lower corners are cut from -7 to -10.
    meter_display.texthight = 18;
    Level_Marker(hdc, 3200, kBar);
    const std::vector<DrawOp> polys = ops(DrawOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    const std::vector<POINT> want = {{14, -13}, {26, -13}, {29, -10}, {26, -10}, {14, -10}, {11, -10}};
    ASSERT_EQ(polys[0].points.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(polys[0].points[i], (POINT{want[i].x, int16_t(want[i].y + cy)})) << i;
    EXPECT_EQ(polys[0].color, kGreen);

    headless::clear_draw_ops(hWnd);
    // One step past the end of the scale the marker disappears, unlike the bar, whose position is
    // clamped.
    Level_Marker(hdc, 3201, kBar);
    EXPECT_TRUE(headless::draw_ops(hWnd).empty());

    // Needs no clearing first, since the call before it recorded nothing.
    Level_Marker(hdc, 0, kBar);
    ASSERT_EQ(ops(DrawOp::Polygon).size(), 1u);
    EXPECT_EQ(ops(DrawOp::Polygon)[0].color, kRed);
}

TEST_F(Primitives, LevelTextIsOpaqueAndClipped) {
    // The text is not bound to the bar's scale: 3400 still reads -85.0. Numbers end at 6000, which
    // is -150 dB, and a nonzero ovr replaces even a valid number.
    struct Case {
        uint16_t level, ovr;
        const char* want;
    } cases[] = {{0, 0, "0.0"}, {400, 0, "-10.0"}, {3400, 0, "-85.0"}, {6001, 0, "UFL"}, {6000, 1, "OVR"}};
    for (const Case& c : cases) {
        headless::clear_draw_ops(hWnd);
        Level_Text(hdc, c.level, 100, -200, 60, c.ovr);
        const RECT box = dev({70, -200, 130, -184});
        const std::vector<DrawOp> texts = ops(DrawOp::Text);
        ASSERT_EQ(texts.size(), 1u) << c.want;
        EXPECT_EQ(texts[0].text, c.want);
        EXPECT_TRUE(texts[0].clipped);
        EXPECT_EQ(texts[0].rect, box);
        const int width = gdi::get_text_extent(hdc, c.want, int(std::string(c.want).size())).cx;
        EXPECT_EQ(texts[0].x, 100 - width / 2) << c.want; // centred on x
        EXPECT_EQ(texts[0].y, -200 + cy);
        // The box is filled first, so a shorter text erases a longer one.
        const std::vector<DrawOp> fills = ops(DrawOp::FillRect);
        ASSERT_GE(fills.size(), 1u);
        EXPECT_EQ(fills[0].rect, box);
        EXPECT_EQ(fills[0].color, kFace);
    }
}

TEST_F(Primitives, ScaleLabelsRightAlignedLeftOfTheBar) {
    // Which labels the room allows is the scale plan's; here every 10 dB is labelled.
    meter_display.texthight = 10;
    // Marks 10 dB apart are 12.5 pixels apart, enough for text 10 high; SetUp's 16 would leave a
    // label every 20 dB. The right edge is 10 - 0.7 * 20 = -4.
    Gen_Scal(hdc, 1, kBar, 20, 1);
    EXPECT_EQ(headless::texts(hWnd).size(), 9u);
    // Right-aligned 0.7 bar widths left of the bar.
    for (const DrawOp& t : ops(DrawOp::Text))
        EXPECT_EQ(t.x + gdi::get_text_extent(hdc, t.text.c_str(), int(t.text.size())).cx, -4) << t.text;
}

TEST_F(Primitives, ScaleLinesAcrossFourBars) {
    // Bars 20 wide with gaps of 20 repeat every 40 pixels. A major mark runs half a gap past both
    // sides of its bar, so the marks of neighbouring bars meet in one line.
    Gen_Scal(hdc, 4, kBar, 20, 1);
    EXPECT_EQ(headless::texts(hWnd), (std::vector<std::string>{"-80", "-60", "-40", "-20", "0"}));
    const std::vector<DrawOp> lines = ops(DrawOp::Line);
    ASSERT_EQ(lines.size(), 4 * 24u); // per bar 9 major marks and 15 at 5 dB, none at 1 dB
    for (int j = 0; j < 4; ++j) {
        // The lines come bar by bar, each run of 24 starting with the -80 dB mark, so index 24 * j
        // is the bottom mark of bar j.
        const DrawOp& bottom = lines[size_t(24 * j)];
        ASSERT_EQ(bottom.points.size(), 2u);
        EXPECT_EQ(bottom.points[0], (POINT{int16_t(40 * j), int16_t(-10 + cy)})) << j;
        EXPECT_EQ(bottom.points[1], (POINT{int16_t(40 + 40 * j), int16_t(-10 + cy)})) << j;
        EXPECT_EQ(bottom.pen, kBlack);
        EXPECT_EQ(bottom.pen_style, gdi::PS_SOLID);
    }
}

} // namespace
