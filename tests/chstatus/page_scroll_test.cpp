// Page scrolling by the window's scroll bars and the navigation keys.
#include "base/page_scroll.h"
#include "platform/headless/headless.h"
#include "platform/user.h"

#include <gtest/gtest.h>

namespace {

// Checks page scrolling at three levels: a single position moved by a scroll code, a whole
// PageScroll moved by a key, and the window handlers that also set the scroll bars. The first two
// run from tables on local copies and need no window. The window tests share the global
// page_scroll and the headless window system, so their fixture resets both around each test.
// Positions run from 0 to 100 in both directions.
struct StepCase {
    WPARAM code;
    int16_t pos, thumb;
    bool changed;
    int16_t want;
};

// The result tells whether the step took effect, and pos is cut to 0 ... 100: line up from 10 by
// 30 would give -20 and stops at 0, still a change. SB_THUMBPOSITION reports true even when the
// thumb is already at pos (20 to 20), while SB_THUMBTRACK moves nothing.
TEST(PageScroll, ScrollCodesAtTheLimits) {
    // Line step 30, page step 70.
    const StepCase cases[] = {
        {SB_LINEUP, 0, 0, false, 0},      {SB_LINEUP, 10, 0, true, 0},       {SB_LINEUP, 50, 0, true, 20},
        {SB_LINEDOWN, 100, 0, false, 100}, {SB_LINEDOWN, 90, 0, true, 100},  {SB_LINEDOWN, 0, 0, true, 30},
        {SB_PAGEUP, 0, 0, false, 0},      {SB_PAGEUP, 60, 0, true, 0},       {SB_PAGEUP, 100, 0, true, 30},
        {SB_PAGEDOWN, 100, 0, false, 100}, {SB_PAGEDOWN, 40, 0, true, 100},  {SB_PAGEDOWN, 20, 0, true, 90},
        {SB_THUMBPOSITION, 20, 75, true, 75}, {SB_THUMBPOSITION, 20, 20, true, 20},
        {SB_THUMBPOSITION, 0, 100, true, 100},
        {SB_THUMBTRACK, 20, 75, false, 20}, {SB_TOP, 20, 0, false, 20},  {SB_BOTTOM, 20, 0, false, 20},
        {SB_ENDSCROLL, 20, 0, false, 20},
    };
    for (const StepCase& k : cases) {
        int16_t pos = k.pos;
        EXPECT_EQ(Scroll_Step(pos, 30, 70, k.code, k.thumb), k.changed) << "code " << k.code << " at " << k.pos;
        EXPECT_EQ(pos, k.want) << "code " << k.code << " at " << k.pos;
    }
    // A step that fits no 16-bit sum still stops at the limit.
    int16_t pos = 50;
    // 50 + 32767 is 32817, past the int16_t maximum of 32767; a sum kept in 16 bits would turn
    // negative and could end at 0 instead of 100.
    EXPECT_TRUE(Scroll_Step(pos, 1, 32767, SB_PAGEDOWN, 0));
    EXPECT_EQ(pos, 100);
}

struct KeyCase {
    const char* name;
    PageScroll before;
    WPARAM vk;
    bool changed;
    int16_t hpos, vpos; // after
};

TEST(PageScroll, NavigationKeys) {
    // {hpos, vpos, hline, vline, hpage, vpage}
    const PageScroll both{50, 50, 10, 20, 60, 70};
    // A page step of 0 marks a direction that does not overflow, and its arrow and page keys then
    // change nothing. End and Home still set both positions as long as one direction overflows,
    // hence vpos 100 after End here.
    const PageScroll horz_only{50, 0, 10, 0, 60, 0};
    // The line steps are not 0, so these cases show that zero page steps alone are enough to stop
    // the arrow keys.
    const PageScroll fits{0, 0, 10, 20, 0, 0};
    const PageScroll at0{0, 0, 10, 20, 60, 70};
    const PageScroll at100{100, 100, 10, 20, 60, 70};
    const KeyCase cases[] = {
        {"page up", both, VK_PRIOR, true, 50, 0},
        {"page down", both, VK_NEXT, true, 50, 100},
        {"left", both, VK_LEFT, true, 40, 50},
        {"right", both, VK_RIGHT, true, 60, 50},
        {"up", both, VK_UP, true, 50, 30},
        {"down", both, VK_DOWN, true, 50, 70},
        {"home", both, VK_HOME, true, 0, 0},
        {"end", both, VK_END, true, 100, 100},
        {"at 0: page up", at0, VK_PRIOR, false, 0, 0},
        {"at 0: up", at0, VK_UP, false, 0, 0},
        {"at 0: left", at0, VK_LEFT, false, 0, 0},
        {"at 0: home", at0, VK_HOME, false, 0, 0},
        {"at 100: page down", at100, VK_NEXT, false, 100, 100},
        {"at 100: down", at100, VK_DOWN, false, 100, 100},
        {"at 100: right", at100, VK_RIGHT, false, 100, 100},
        {"at 100: end", at100, VK_END, false, 100, 100},
        {"horizontal only: page up", horz_only, VK_PRIOR, false, 50, 0},
        {"horizontal only: page down", horz_only, VK_NEXT, false, 50, 0},
        {"horizontal only: up", horz_only, VK_UP, false, 50, 0},
        {"horizontal only: down", horz_only, VK_DOWN, false, 50, 0},
        {"horizontal only: end", horz_only, VK_END, true, 100, 100},
        {"horizontal only: home", horz_only, VK_HOME, true, 0, 0},
        {"horizontal only: right", horz_only, VK_RIGHT, true, 60, 0},
        {"fits: page down", fits, VK_NEXT, false, 0, 0},
        {"fits: end", fits, VK_END, false, 0, 0},
        {"fits: right", fits, VK_RIGHT, false, 0, 0},
        {"fits: down", fits, VK_DOWN, false, 0, 0},
        {"another key", both, 0x41, false, 50, 50},
    };
    for (const KeyCase& k : cases) {
        SCOPED_TRACE(k.name);
        PageScroll s = k.before;
        EXPECT_EQ(Key_Step(s, k.vk), k.changed);
        EXPECT_EQ(s.hpos, k.hpos);
        EXPECT_EQ(s.vpos, k.vpos);
    }
}

// Hands every message to the default procedure, so the page moves only through the handlers that
// the tests call directly.
LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return user::def_window_proc(h, m, w, l); }

class PageScrollWindowTest : public testing::Test {
protected:
    // The reset comes first because page_scroll and the headless state outlive a single test. A
    // failed ASSERT here keeps the test body from running with an invalid window.
    void SetUp() override {
        headless::reset();
        reset_page_scroll();
        user::WindowClass wc{"PsTest", 0, plain_proc, nullptr, RGB(192, 192, 192), nullptr};
        ASSERT_TRUE(user::register_class(wc));
        hwnd = user::create_window("PsTest", "Test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0);
        ASSERT_NE(hwnd, 0);
    }
    void TearDown() override {
        headless::reset();
        reset_page_scroll();
    }
    HWND hwnd = 0;
};

TEST_F(PageScrollWindowTest, ScrollBarPositionIsWrittenBackInEveryCase) {
    page_scroll = {30, 60, 10, 20, 50, 50};
    // The bar shows another position: the handler puts back the state's, changed or not.
    user::set_scroll_pos(hwnd, SB_HORZ, 77, false);
    // The low word of lParam is the thumb position, 90. Tracking ignores it and returns false, yet
    // the bar goes from 77 back to the state's 30.
    EXPECT_FALSE(Scroll_Page(hwnd, WM_HSCROLL, SB_THUMBTRACK, MAKELPARAM(90, 0)));
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_HORZ), 30);
    EXPECT_TRUE(Scroll_Page(hwnd, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(90, 0)));
    EXPECT_EQ(page_scroll.hpos, 90);
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_HORZ), 90);
    EXPECT_TRUE(Scroll_Page(hwnd, WM_VSCROLL, SB_LINEDOWN, 0));
    EXPECT_EQ(page_scroll.vpos, 80);
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_VERT), 80);
    EXPECT_EQ(page_scroll.hpos, 90);
    // The same code under a message other than the two scroll messages is refused.
    EXPECT_FALSE(Scroll_Page(hwnd, WM_KEYDOWN, SB_LINEDOWN, 0));
}

TEST_F(PageScrollWindowTest, KeysSetBothBarsOnlyWhenSomethingChanged) {
    page_scroll = {50, 0, 10, 0, 60, 0}; // only the horizontal direction overflows
    // 11 differs from the state's 50, so a handler that wrote the bar without a change would be
    // noticed.
    user::set_scroll_pos(hwnd, SB_HORZ, 11, false);
    EXPECT_FALSE(Key_Page(hwnd, VK_NEXT));
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_HORZ), 11);
    EXPECT_TRUE(Key_Page(hwnd, VK_HOME));
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_HORZ), 0);
    EXPECT_TRUE(Key_Page(hwnd, VK_END));
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_HORZ), 100);
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_VERT), 100);

    // A window larger than the page: no key does anything.
    page_scroll = {0, 0, 10, 20, 0, 0};
    // VK_PRIOR to VK_DOWN are consecutive codes: the two page keys, End, Home and the four arrows.
    for (WPARAM vk = VK_PRIOR; vk <= VK_DOWN; ++vk) EXPECT_FALSE(Key_Page(hwnd, vk)) << vk;
}

} // namespace
