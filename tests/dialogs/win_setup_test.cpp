// Default Window Position Setup: Automatic, Locked and the lock to the window's present place.
#include "dialog_fixture.h"
#include "platform/help.h"
#include "shell/setup_dialogs.h"

#include <functional>

namespace {

// Each test chooses a function through program.functsel, usually stores a position for it, plays
// button presses in the real dialog and then looks at settings.Positions. An empty RECT there
// stands for Automatic, a usable one for Locked. Presses only change the dialog's state; the
// stored position is judged after it has closed.
constexpr uint16_t FUNCTION = IDC_FUNCTION, AUTOMATIC = IDC_AUTOMATIC, LOCKED = IDC_LOCKED, LOCKNOW = IDC_LOCKNOW;

class WinSetup : public DialogTest {
protected:
    // The script has to be in place first, because dialog_box returns only when the dialog is
    // over. The result is 1 after Cancel as well as after OK, so it does not tell which was
    // pressed.
    void run(std::function<void(HWND)> play) {
        headless::script_dialog("WINSETUP", [&](HWND hDlg) { play(hDlg); });
        EXPECT_EQ(user::dialog_box(program.hKIVWnd, "WINSETUP", WINSETUP), 1);
    }
    RECT window() { return user::get_window_rect(program.hKIVWnd); }
};

TEST_F(WinSetup, ShowsTheCurrentFunctionAndItsChoice) {
    // Here locked is the expected choice: true only when the stored rectangle has a positive width
    // and height. {10, 20, 10, 300} is 10 - 10 = 0 wide and {10, 300, 400, 20} is 20 - 300 = -280
    // high, so both show as Automatic.
    struct Case {
        uint16_t functsel;
        RECT stored;
        const char* name;
        bool locked;
    };
    const Case cases[] = {
        {FUNC_NONE, {}, "No Operation", false},
        {FUNC_RMS, {10, 20, 400, 300}, "RMS Level Meter", true},
        {FUNC_FILEVIEWER, {10, 20, 400, 300}, "Error And Level File-Viewer", true},
        {FUNC_PEAK, {10, 20, 10, 300}, "Peak Level Meter", false},  // no width
        {FUNC_ANALYSER, {10, 300, 400, 20}, "Error And Level Analyser", false}, // negative height
    };
    for (const Case& c : cases) {
        reset_settings();
        program.functsel = c.functsel;
        settings.Positions[c.functsel] = c.stored;
        run([&](HWND hDlg) {
            EXPECT_EQ(text_of(hDlg, FUNCTION), c.name);
            EXPECT_EQ(user::is_dlg_button_checked(hDlg, LOCKED), c.locked) << c.name;
            EXPECT_EQ(user::is_dlg_button_checked(hDlg, AUTOMATIC), !c.locked) << c.name;
            // The button for locking to the present place is usable only while Locked is chosen.
            EXPECT_EQ(headless::dlg_item_enabled(hDlg, LOCKNOW), c.locked) << c.name;
            headless::press(hDlg, IDOK);
        });
        // OK keeps a stored position; an unusable one becomes Automatic
        EXPECT_EQ(settings.Positions[c.functsel], c.locked ? c.stored : RECT{}) << c.name;
    }
}

TEST_F(WinSetup, LockedWithoutAPositionTakesTheWindow) {
    program.functsel = FUNC_CHSTATUS;
    run([&](HWND hDlg) {
        headless::press(hDlg, LOCKED);
        EXPECT_TRUE(user::is_dlg_button_checked(hDlg, LOCKED));
        EXPECT_FALSE(user::is_dlg_button_checked(hDlg, AUTOMATIC));
        EXPECT_TRUE(headless::dlg_item_enabled(hDlg, LOCKNOW));
        headless::press(hDlg, IDOK);
    });
    EXPECT_EQ(settings.Positions[FUNC_CHSTATUS], window());
    // Without this, an empty window rectangle would equal an empty position and the check above
    // would prove nothing.
    EXPECT_GT(window().right - window().left, 0);
    // Only the selected function's entry may change.
    for (int f = 0; f < 7; ++f) {
        if (f != FUNC_CHSTATUS) {
            EXPECT_EQ(settings.Positions[f], RECT{}) << f;
        }
    }
}

TEST_F(WinSetup, LockedKeepsAStoredPositionUntilLockedToTheWindow) {
    const RECT stored{5, 6, 300, 200};
    program.functsel = FUNC_RMS;
    settings.Positions[FUNC_RMS] = stored;
    run([&](HWND hDlg) {
        // Passing through Automatic must not lose the stored rectangle before OK.
        headless::press(hDlg, AUTOMATIC);
        headless::press(hDlg, LOCKED);
        headless::press(hDlg, IDOK);
    });
    EXPECT_EQ(settings.Positions[FUNC_RMS], stored);

    // The window needs a place other than the stored one, or the last two checks could not both
    // hold. move_window takes width and height where RECT has corners: this one reaches to 550,
    // 470.
    user::move_window(program.hKIVWnd, 50, 70, 500, 400, true);
    run([&](HWND hDlg) {
        headless::press(hDlg, LOCKNOW);
        headless::press(hDlg, IDOK);
    });
    EXPECT_EQ(settings.Positions[FUNC_RMS], window());
    EXPECT_NE(settings.Positions[FUNC_RMS], stored);
}

TEST_F(WinSetup, OkWithAutomaticClearsThePosition) {
    program.functsel = FUNC_MODIFIER;
    settings.Positions[FUNC_MODIFIER] = RECT{5, 6, 300, 200};
    run([&](HWND hDlg) {
        headless::press(hDlg, AUTOMATIC);
        EXPECT_FALSE(headless::dlg_item_enabled(hDlg, LOCKNOW));
        headless::press(hDlg, IDOK);
    });
    EXPECT_EQ(settings.Positions[FUNC_MODIFIER], RECT{});
}

TEST_F(WinSetup, CancelChangesNothing) {
    program.functsel = FUNC_RMS;
    const RECT stored{5, 6, 300, 200};
    settings.Positions[FUNC_RMS] = stored;
    run([&](HWND hDlg) {
        // Both ways of changing the position are tried, so that Cancel has something to drop.
        headless::press(hDlg, LOCKNOW);
        headless::press(hDlg, AUTOMATIC);
        headless::press(hDlg, IDCANCEL);
    });
    EXPECT_EQ(settings.Positions[FUNC_RMS], stored);
}

TEST_F(WinSetup, HelpOpensItsPage) {
    run([&](HWND hDlg) {
        headless::press(hDlg, IDC_HELP);
        // Help must leave the dialog open.
        EXPECT_TRUE(headless::dialog_open(hDlg));
    });
    ASSERT_EQ(headless::help_calls().size(), 1u);
    EXPECT_EQ(headless::help_calls()[0].file, "KIV1.HLP");
    EXPECT_EQ(headless::help_calls()[0].command, help::HELP_CONTEXT);
    EXPECT_EQ(headless::help_calls()[0].data, 223u);
}

} // namespace
