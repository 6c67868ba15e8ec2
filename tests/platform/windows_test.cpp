// Windows, menus, timers, controls and scroll bars of the headless window manager.
#include "tests/platform/fixture.h"
#include "tests/platform/test_resources.h"

#include <set>

namespace {

using namespace test_res;

// Changes window state through user:: calls, then checks it through their answers and the
// headless:: side, which also plays the user by choosing commands, pressing buttons and firing
// timers. Tests that watch messages put a lambda into fixture::proc() that records the few they
// care about and passes the rest to def_window_proc. The recorder goes in after the setup steps
// that are not to be counted. The window carries TestMenu, whose three items start out enabled,
// grayed and checked.
class WindowsTest : public fixture::WindowTest {
protected:
    const char* menu() override { return "TestMenu"; }
};

TEST_F(WindowsTest, DefaultGeometryAndFrame) {
    EXPECT_EQ(user::get_window_rect(hwnd), (RECT{0, 0, 640, 480}));
    // The frame takes 16 from the width and 38 from the height, whatever the size: 640 x 480
    // leaves 624 x 442, and 300 x 200 below leaves 284 x 162.
    EXPECT_EQ(user::get_client_rect(hwnd), (RECT{0, 0, 624, 442}));
    EXPECT_EQ(headless::main_window(), hwnd);
    EXPECT_EQ(headless::window_text(hwnd), "Test");
    // Takes a position and a size, while the rectangle read back holds edges: 10 + 300 = 310 and
    // 20 + 200 = 220.
    user::move_window(hwnd, 10, 20, 300, 200, true);
    EXPECT_EQ(user::get_window_rect(hwnd), (RECT{10, 20, 310, 220}));
    EXPECT_EQ(user::get_client_rect(hwnd), (RECT{0, 0, 284, 162}));
    EXPECT_EQ(user::get_desktop_rect(), (RECT{0, 0, 1024, 768}));
    user::show_window(hwnd, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(user::is_zoomed(hwnd));
    EXPECT_EQ(user::get_window_rect(hwnd), user::get_desktop_rect());
    // Restoring must bring back the moved rectangle, so the manager has to keep it while the
    // window is maximized.
    user::show_window(hwnd, SW_RESTORE);
    EXPECT_EQ(user::get_window_rect(hwnd), (RECT{10, 20, 310, 220}));
    EXPECT_TRUE(user::is_active(hwnd));
}

TEST_F(WindowsTest, MenuStatesLoadAndChange) {
    // Taken before any change, so these are the states the menu resource gives.
    auto open = user::menu_item_state(hwnd, CMD_OPEN), save = user::menu_item_state(hwnd, CMD_SAVE),
         option = user::menu_item_state(hwnd, CMD_OPTION);
    EXPECT_TRUE(open.found && !open.grayed && !open.checked);
    EXPECT_TRUE(save.found && save.grayed);
    EXPECT_TRUE(option.found && option.checked);
    // An unknown id is reported through found, not as an item with default flags.
    EXPECT_FALSE(user::menu_item_state(hwnd, 999).found);

    // Each call turns a flag to the opposite of its loaded state, so a call that did nothing would
    // show in the checks below.
    user::enable_menu_item(hwnd, CMD_SAVE, MF_ENABLED);
    user::check_menu_item(hwnd, CMD_OPTION, MF_UNCHECKED);
    user::enable_menu_item(hwnd, CMD_OPEN, MF_GRAYED);
    EXPECT_FALSE(user::menu_item_state(hwnd, CMD_SAVE).grayed);
    EXPECT_FALSE(user::menu_item_state(hwnd, CMD_OPTION).checked);
    EXPECT_TRUE(user::menu_item_state(hwnd, CMD_OPEN).grayed);

    std::vector<WPARAM> commands;
    fixture::proc() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND) commands.push_back(w);
        return user::def_window_proc(h, m, w, l);
    };
    headless::command(hwnd, CMD_OPEN); // grayed: the user cannot choose it
    headless::command(hwnd, CMD_SAVE);
    EXPECT_EQ(commands, (std::vector<WPARAM>{CMD_SAVE}));
}

TEST_F(WindowsTest, TimersAreRecordedAndFiredByTheTest) {
    // Without a window the manager picks the ids itself; they must be nonzero and distinct.
    uint16_t a = user::set_timer(0, 0, 100), b = user::set_timer(0, 0, 100);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    // With a window the caller's id is kept. This timer belongs to hwnd and is separate from the
    // windowless one with the same number.
    EXPECT_EQ(user::set_timer(hwnd, b, 500), b);
    EXPECT_EQ(headless::timer_period(hwnd, b), 500);
    // Setting the same id again replaces the period, 500 by 50.
    EXPECT_EQ(user::set_timer(hwnd, b, 50), b);
    EXPECT_EQ(headless::timer_period(hwnd, b), 50);
    std::vector<WPARAM> ticks;
    fixture::proc() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_TIMER) ticks.push_back(w);
        return user::def_window_proc(h, m, w, l);
    };
    headless::fire_timer(hwnd, b);
    headless::fire_timer(hwnd, a); // not a timer of this window
    EXPECT_EQ(ticks, (std::vector<WPARAM>{b}));
    EXPECT_TRUE(user::kill_timer(hwnd, b));
    // A period of 0 means that hwnd has no such timer, which is also why the second kill answers
    // false.
    EXPECT_EQ(headless::timer_period(hwnd, b), 0);
    EXPECT_FALSE(user::kill_timer(hwnd, b));
}

TEST_F(WindowsTest, HandlesAreNeverReusedAndCreateCanFail) {
    // Starts with the fixture's window, so the first new handle is compared with it too.
    std::set<HWND> seen{hwnd};
    for (int i = 0; i < 5; ++i) {
        HWND h = user::create_window("TestClass", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0);
        ASSERT_NE(h, 0);
        EXPECT_TRUE(seen.insert(h).second);
        // Destroyed before the next window is created: a manager that handed out freed handles
        // again would repeat one here and fail the insert.
        user::destroy_window(h);
    }
    EXPECT_EQ(user::create_window("NoClass", "", 0, 0, 0, 10, 10, 0), 0);
    // Answering WM_CREATE with -1 makes the creation fail, and the caller gets 0 although the
    // class exists.
    fixture::proc() = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        return m == WM_CREATE ? -1 : user::def_window_proc(h, m, w, l);
    };
    EXPECT_EQ(user::create_window("TestClass", "", 0, 0, 0, 10, 10, 0), 0);
    // The name is already taken by the fixture's class, so a second registration is turned down.
    user::WindowClass again{"TestClass", 0, fixture::test_proc, nullptr, 0, nullptr};
    EXPECT_FALSE(user::register_class(again));
}

TEST_F(WindowsTest, ControlsSendToTheirParent) {
    // The lParam is kept with the message because it tells which control sent it.
    std::vector<std::pair<UINT, LPARAM>> got;
    fixture::proc() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND || m == WM_HSCROLL) got.push_back({m, l});
        return user::def_window_proc(h, m, w, l);
    };
    user::show_window(hwnd, SW_SHOWNORMAL);
    HWND button = user::create_control(hwnd, ControlKind::PushButton, "Start", 300, RECT{10, 10, 60, 30});
    HWND bar = user::create_control(hwnd, ControlKind::HorzScrollBar, "", 301, RECT{70, 10, 270, 30});
    ASSERT_NE(button, 0);
    ASSERT_NE(bar, 0);
    EXPECT_EQ(user::get_dlg_item(hwnd, 301), bar);
    EXPECT_EQ(user::get_dlg_ctrl_id(bar), 301);
    EXPECT_EQ(user::get_window_rect(button), (RECT{18, 40, 68, 60})); // client origin 8, 30
    // Position is relative to the parent's client area, as at creation: 20 + 8 = 28 and 10 + 30 =
    // 40, then 50 wide and 20 high.
    user::move_window(button, 20, 10, 50, 20, true);
    EXPECT_EQ(user::get_window_rect(button), (RECT{28, 40, 78, 60}));

    user::set_scroll_range(bar, SB_CTL, 0, 5999, false);
    // Returns the position before the call, here 0, and limits the new one to the range, so 7000
    // becomes 5999.
    EXPECT_EQ(user::set_scroll_pos(bar, SB_CTL, 7000, true), 0);
    EXPECT_EQ(user::get_scroll_pos(bar, SB_CTL), 5999);
    headless::press(hwnd, 300);
    headless::scroll(hwnd, 301, SB_LINERIGHT);
    user::enable_window(button, false);
    headless::press(hwnd, 300); // disabled: nothing
    // Two messages in all: the press and the scroll. Setting the range and position from code sent
    // the parent nothing.
    ASSERT_EQ(got.size(), 2u);
    // The two messages carry the handle in different halves: WM_COMMAND has the button in the low
    // word, WM_HSCROLL the bar in the high word.
    EXPECT_EQ(got[0], (std::pair<UINT, LPARAM>{WM_COMMAND, MAKELPARAM(button, 0)}));
    EXPECT_EQ(got[1], (std::pair<UINT, LPARAM>{WM_HSCROLL, MAKELPARAM(0, bar)}));

    user::destroy_window(hwnd);
    EXPECT_FALSE(user::is_window(button)); // children go with their parent
}

TEST_F(WindowsTest, WindowScrollBarsKeepRangeAndPosition) {
    EXPECT_FALSE(headless::scroll_bar_shown(hwnd, SB_VERT));
    user::show_scroll_bar(hwnd, SB_BOTH, true);
    EXPECT_TRUE(headless::scroll_bar_shown(hwnd, SB_HORZ));
    EXPECT_TRUE(headless::scroll_bar_shown(hwnd, SB_VERT));
    // The answer is the old position, so the next call returns this 40 while its own 140 is cut to
    // 100.
    EXPECT_EQ(user::set_scroll_pos(hwnd, SB_VERT, 40, true), 0);
    EXPECT_EQ(user::set_scroll_pos(hwnd, SB_VERT, 140, true), 40);
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_VERT), 100); // default range 0..100
    // Each bar has its own position; moving the vertical one left this at 0.
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_HORZ), 0);
    user::show_scroll_bar(hwnd, SB_HORZ, false);
    EXPECT_FALSE(headless::scroll_bar_shown(hwnd, SB_HORZ));
}

TEST_F(WindowsTest, CursorsMessageBoxesBeepsAndHelp) {
    EXPECT_EQ(headless::cursor_shown(), 0);
    HCURSOR arrow = user::load_cursor(IDC_ARROW), wait = user::load_cursor(IDC_WAIT);
    user::set_cursor(wait);
    EXPECT_EQ(headless::cursor_shown(), IDC_WAIT);
    EXPECT_EQ(user::set_cursor(arrow), wait);
    EXPECT_EQ(headless::cursor_shown(), IDC_ARROW);

    // Nothing is scripted yet, so the box answers by itself: OK here, Yes for the question below.
    // The null caption is recorded as "Error".
    EXPECT_EQ(user::message_box(hwnd, "Plain", nullptr, MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(user::message_box(hwnd, "Ask", "OXA KIV 1", MB_YESNO | MB_ICONQUESTION), IDYES);
    // Answers are used up in order by the next two boxes; the third falls back to Yes.
    headless::answer_message_boxes({IDNO, IDCANCEL});
    EXPECT_EQ(user::message_box(hwnd, "Ask", "OXA KIV 1", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(user::message_box(hwnd, "Ask", "OXA KIV 1", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(user::message_box(hwnd, "Ask", "OXA KIV 1", MB_YESNOCANCEL), IDYES);
    const auto& boxes = headless::message_boxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Plain");
    EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONEXCLAMATION);
    // Index 2 is the first box with a scripted answer, after the two unscripted ones.
    EXPECT_EQ(boxes[2].answer, IDNO);
    user::message_beep(MB_ICONEXCLAMATION);
    // Exactly one beep: showing boxes, even one with the exclamation icon, records none.
    EXPECT_EQ(headless::beeps(), (std::vector<uint16_t>{MB_ICONEXCLAMATION}));
}

} // namespace
