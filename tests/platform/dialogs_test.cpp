// Modal dialogs from templates with the scripted user, the help viewer and the font chooser.
#include "tests/platform/fixture.h"
#include "tests/platform/test_resources.h"

#include "platform/commdlg.h"
#include "platform/help.h"

#include <cstring>

namespace {

using namespace test_res;

// Runs modal dialogs whose user is a script queued beforehand under the template's name;
// dialog_box plays it and returns the result once the dialog is over. The recording procedure
// stores what it receives in one shared log, which SetUp empties before each test. The tests then
// compare that log, the result and the platform's own list of dialogs. Help calls and the font
// chooser are checked in the same recorded or scripted way.
struct Seen {
    std::vector<std::pair<UINT, WPARAM>> messages;
    std::vector<LPARAM> lparams;
};
Seen g_seen;

// Ends on OK and Cancel with their ids; records what it gets.
int ending_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Recorded before any handling, with both lists growing together, so the same index in each
    // belongs to one message.
    g_seen.messages.push_back({m, w});
    g_seen.lparams.push_back(l);
    if (m == WM_INITDIALOG) return 1;
    if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL)) {
        user::end_dialog(h, w == IDOK ? 1 : IDCANCEL);
        return 1;
    }
    return 0;
}
// Ignores every button: only the platform's safety net ends it.
int stubborn_proc(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }

class DialogsTest : public fixture::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_seen = {};
    }
};

TEST_F(DialogsTest, UnscriptedDialogIsCancelled) {
    EXPECT_EQ(user::dialog_box(hwnd, "Fields", ending_proc), IDCANCEL);
    // Guards the front and back accesses below against an empty log.
    ASSERT_GE(g_seen.messages.size(), 2u);
    EXPECT_EQ(g_seen.messages.front().first, WM_INITDIALOG);
    EXPECT_EQ(g_seen.messages.back(), (std::pair<UINT, WPARAM>{WM_DESTROY, 0}));
    ASSERT_EQ(headless::dialogs().size(), 1u);
    EXPECT_EQ(headless::dialogs()[0].name, "Fields");
    EXPECT_EQ(headless::dialogs()[0].result, IDCANCEL);
}

TEST_F(DialogsTest, UnknownTemplateGivesMinusOne) {
    // An unknown or null name fails before any window exists, so the procedure gets no message at
    // all.
    EXPECT_EQ(user::dialog_box(hwnd, "NoSuchDialog", ending_proc), -1);
    EXPECT_EQ(user::dialog_box(hwnd, nullptr, ending_proc), -1);
    EXPECT_TRUE(g_seen.messages.empty());
}

TEST_F(DialogsTest, DialogThatIgnoresCancelStillReturns) {
    // Kept outside the script so the handle can still be tested after the dialog is gone.
    HWND seen = 0;
    headless::script_dialog("OkOnly", [&](HWND h) {
        seen = h;
        headless::press(h, IDOK);
        EXPECT_TRUE(headless::dialog_open(h));
    });
    // The procedure never calls end_dialog, so there is no result of its own to return; the caller
    // gets -1 and the window is destroyed all the same.
    EXPECT_EQ(user::dialog_box(hwnd, "OkOnly", stubborn_proc), -1);
    EXPECT_FALSE(headless::dialog_open(seen));
    EXPECT_FALSE(user::is_window(seen));
    EXPECT_EQ(headless::dialogs().back().result, -1);
}

TEST_F(DialogsTest, ScriptsRunInOrderPerTemplate) {
    std::vector<int> order;
    // Each dialog uses up one script of its template, in queued order, so the third dialog below
    // finds none.
    headless::script_dialog("OkOnly", [&](HWND h) {
        order.push_back(1);
        headless::press(h, IDOK);
    });
    headless::script_dialog("OkOnly", [&](HWND) { order.push_back(2); });
    EXPECT_EQ(user::dialog_box(hwnd, "OkOnly", ending_proc), 1);
    EXPECT_EQ(user::dialog_box(hwnd, "OkOnly", ending_proc), IDCANCEL); // script 2 left it open
    EXPECT_EQ(user::dialog_box(hwnd, "OkOnly", ending_proc), IDCANCEL); // unscripted
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(DialogsTest, ControlsStartFromTheTemplateAndActLikeButtons) {
    headless::script_dialog("Fields", [&](HWND h) {
        char text[16];
        user::get_dlg_item_text(h, ID_READONLY, text, sizeof text);
        EXPECT_STREQ(text, "fixed");
        headless::type(h, ID_READONLY, "typed"); // read-only: the user cannot type there
        user::get_dlg_item_text(h, ID_READONLY, text, sizeof text);
        EXPECT_STREQ(text, "fixed");
        EXPECT_FALSE(headless::dlg_item_enabled(h, ID_DISABLED));
        EXPECT_TRUE(headless::dlg_item_enabled(h, ID_EDIT));

        // Auto radio buttons check themselves and clear the rest of their group only.
        headless::press(h, ID_RADIO4);
        // ID_RADIO4 was pressed first: its mark surviving the presses of 2 and 3 shows that it
        // belongs to another group.
        headless::press(h, ID_RADIO2);
        EXPECT_TRUE(user::is_dlg_button_checked(h, ID_RADIO2));
        headless::press(h, ID_RADIO3);
        EXPECT_FALSE(user::is_dlg_button_checked(h, ID_RADIO2));
        EXPECT_TRUE(user::is_dlg_button_checked(h, ID_RADIO3));
        EXPECT_TRUE(user::is_dlg_button_checked(h, ID_RADIO4));
        // A check box toggles, so the second press clears it again.
        headless::press(h, ID_CHECK);
        EXPECT_TRUE(user::is_dlg_button_checked(h, ID_CHECK));
        headless::press(h, ID_CHECK);
        EXPECT_FALSE(user::is_dlg_button_checked(h, ID_CHECK));
        // Checks the last id given and clears the others in the range from the first to the
        // second.
        user::check_radio_button(h, ID_RADIO1, ID_RADIO3, ID_RADIO1);
        EXPECT_TRUE(user::is_dlg_button_checked(h, ID_RADIO1));
        EXPECT_FALSE(user::is_dlg_button_checked(h, ID_RADIO3));

        // Empties the log so that exactly two messages are expected below: one press after
        // enabling and one scroll. The press while disabled must add nothing.
        g_seen = {};
        headless::press(h, ID_DISABLED); // nothing reaches the procedure
        user::enable_dlg_item(h, ID_DISABLED, true);
        headless::press(h, ID_DISABLED);
        headless::scroll(h, ID_ARROWS, SB_LINEUP);
        ASSERT_EQ(g_seen.messages.size(), 2u);
        EXPECT_EQ(g_seen.messages[0], (std::pair<UINT, WPARAM>{WM_COMMAND, ID_DISABLED}));
        // The two messages carry the control in different halves of lParam: WM_COMMAND in the low
        // word, WM_VSCROLL in the high word.
        EXPECT_EQ(g_seen.lparams[0], MAKELPARAM(user::get_dlg_item(h, ID_DISABLED), 0));
        EXPECT_EQ(g_seen.messages[1], (std::pair<UINT, WPARAM>{WM_VSCROLL, SB_LINEUP}));
        EXPECT_EQ(g_seen.lparams[1], MAKELPARAM(0, user::get_dlg_item(h, ID_ARROWS)));
        headless::press(h, IDOK);
        EXPECT_FALSE(headless::dialog_open(h));
        // If this press still arrived, the result would be IDCANCEL instead of the 1 expected
        // below.
        headless::press(h, IDCANCEL); // ended: no more input
    });
    EXPECT_EQ(user::dialog_box(hwnd, "Fields", ending_proc), 1);
}

int centring_proc(HWND h, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        RECT r = user::get_window_rect(h);
        // Moves the dialog to a fixed position and passes its current width and height back
        // unchanged.
        user::move_window(h, 100, 50, int16_t(r.right - r.left), int16_t(r.bottom - r.top), true);
        return 1;
    }
    if (m == WM_COMMAND) user::end_dialog(h, w);
    return 0;
}

TEST_F(DialogsTest, GeometryComesFromDialogUnits) {
    user::move_window(hwnd, 40, 60, 600, 400, false);
    RECT at_open{};
    // Only the first dialog uses this script, and it reads the rectangle before anything moves the
    // window. The second dialog is unscripted and ends by Cancel.
    headless::script_dialog("Fields", [&](HWND h) { at_open = user::get_window_rect(h); });
    user::dialog_box(hwnd, "Fields", ending_proc);
    // 160 x 130 units at 7 x 13 base units plus the frame, placed at 10, 20 units from the
    // owner's client area (48, 90 on the screen).
    const int left = 48 + 10 * 7 / 4, top = 90 + 20 * 13 / 8;
    // Integer division gives left 48 + 17 = 65 and top 90 + 32 = 122. The client size is 160 * 7 /
    // 4 = 280 by 130 * 13 / 8 = 211, so with the frame the window is 288 x 239.
    EXPECT_EQ(at_open, (RECT{int16_t(left), int16_t(top), int16_t(left + 280 + 8), int16_t(top + 211 + 28)}));

    user::dialog_box(hwnd, "Fields", centring_proc);
    // Taken after WM_INITDIALOG, so it includes the procedure's move: 100 + 288 = 388 and 50 + 239
    // = 289.
    EXPECT_EQ(headless::dialogs().back().rect_at_init, (RECT{100, 50, 388, 289}));
}

TEST_F(DialogsTest, HelpCallsAndFontChooser) {
    help::win_help(hwnd, "KIV1.HLP", help::HELP_CONTEXT, 216);
    ASSERT_EQ(headless::help_calls().size(), 1u);
    EXPECT_EQ(headless::help_calls()[0].file, "KIV1.HLP");
    EXPECT_EQ(headless::help_calls()[0].command, help::HELP_CONTEXT);
    EXPECT_EQ(headless::help_calls()[0].data, 216u);

    LOGFONT lf{};
    lf.lfHeight = -12;
    EXPECT_FALSE(commdlg::choose_font(hwnd, &lf, commdlg::CF_INITTOLOGFONTSTRUCT, 0)); // unscripted: Cancel
    headless::script_choose_font([](LOGFONT& f) {
        // The script receives the caller's font, here the height set above.
        EXPECT_EQ(f.lfHeight, -12);
        f.lfHeight = -20;
        std::memset(f.lfFaceName, 'x', sizeof f.lfFaceName); // unterminated on purpose
        return true;
    });
    headless::script_choose_font([](LOGFONT& f) {
        f.lfHeight = -30;
        return false;
    });
    EXPECT_TRUE(commdlg::choose_font(hwnd, &lf, commdlg::CF_INITTOLOGFONTSTRUCT, 0));
    EXPECT_EQ(lf.lfHeight, -20);
    // The script filled the whole face name, so the chooser has to put a terminator in the last
    // place.
    EXPECT_EQ(std::strlen(lf.lfFaceName), sizeof lf.lfFaceName - 1);
    EXPECT_FALSE(commdlg::choose_font(hwnd, &lf, commdlg::CF_INITTOLOGFONTSTRUCT, 0));
    // The second script wrote -30 but returned false, so the caller's font keeps the -20 chosen
    // before.
    EXPECT_EQ(lf.lfHeight, -20);
}

} // namespace
