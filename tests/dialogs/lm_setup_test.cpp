// Level Meter Setup played by a user: typed values, arrows at their limits, OK and Cancel.
#include "dialog_fixture.h"
#include "platform/help.h"
#include "shell/setup_dialogs.h"

#include <string>
#include <vector>

namespace {

// Plays the LMSetup dialog as lists of steps, each typing into an edit or pressing an arrow, and
// compares the settings afterwards with the five expected values. run() scripts the steps, notes
// the text of one edit and then closes the dialog with OK or Cancel. The noted text shows the
// dialog's working value, and the settings show what OK made of it, which can differ. Settings are
// shared between runs, so a table row has to start from reset ones.
constexpr uint16_t MAXE = IDC_LMMAX, MINE = IDC_LMMIN, WARNE = IDC_LMWARN, HOLDE = IDC_LMHOLD, COUNTE = IDC_LMCOUNT;
constexpr uint16_t MAXA = IDC_LMMAX_ARROWS, MINA = IDC_LMMIN_ARROWS, WARNA = IDC_LMWARN_ARROWS, HOLDA = IDC_LMHOLD_ARROWS,
                   COUNTA = IDC_LMCOUNT_ARROWS;

// For typing, id names the edit; for an arrow press it names the arrow control beside it, and text
// stays null.
struct Step {
    enum What { Type, Up, Down } what;
    uint16_t id;
    const char* text = nullptr;
};
Step typed(uint16_t id, const char* text) { return {Step::Type, id, text}; }
Step up(uint16_t arrows) { return {Step::Up, arrows}; }
Step down(uint16_t arrows) { return {Step::Down, arrows}; }

// The settings as stored: hold is in cycles of a twentieth of a second, not in the seconds the
// dialog shows.
struct Settled {
    int16_t max, min, warn;
    uint16_t hold, count;
};

// Rows with field 0 and a null shown check just the settings.
struct Case {
    const char* what;
    std::vector<Step> steps;
    uint16_t field;    // edit to look at after the steps
    const char* shown; // its text then
    Settled want;      // the settings after OK
};

class LmSetup : public DialogTest {
protected:
    // Runs the dialog, plays the steps, notes the text of `field`, then presses `finish`.
    std::string run(const std::vector<Step>& steps, uint16_t field, uint16_t finish) {
        // The text must be fetched inside the script, before the closing press, while the edit
        // still exists. With field 0 it stays empty.
        std::string shown;
        headless::script_dialog("LMSetup", [&](HWND hDlg) {
            for (const Step& s : steps) {
                if (s.what == Step::Type) headless::type(hDlg, s.id, s.text);
                else headless::scroll(hDlg, s.id, s.what == Step::Up ? SB_LINEUP : SB_LINEDOWN);
            }
            if (field) shown = text_of(hDlg, field);
            headless::press(hDlg, finish);
            EXPECT_FALSE(headless::dialog_open(hDlg));
        });
        // The result is 1 after OK and after Cancel, so callers tell them apart by the settings.
        EXPECT_EQ(user::dialog_box(program.hKIVWnd, "LMSetup", LMSETUP), 1);
        return shown;
    }
    static Settled now() {
        return {settings.LMyscmax, settings.LMyscmin, settings.LMyswitch, settings.HoldCycles, settings.OverMax};
    }
};

// Takes the row's name along, since a failure here would otherwise not say which row of the table
// it came from.
void expect_settled(const Settled& got, const Settled& want, const char* what) {
    EXPECT_EQ(got.max, want.max) << what;
    EXPECT_EQ(got.min, want.min) << what;
    EXPECT_EQ(got.warn, want.warn) << what;
    EXPECT_EQ(got.hold, want.hold) << what;
    EXPECT_EQ(got.count, want.count) << what;
}

TEST_F(LmSetup, ShowsTheSettings) {
    // 5 cycles are 5 / 20 = 0.25 seconds, which is no multiple of the arrow step; showing or
    // confirming it must not round it to a fifth.
    settings.HoldCycles = 5;
    settings.LMyscmin = -100;
    headless::script_dialog("LMSetup", [&](HWND hDlg) {
        EXPECT_EQ(text_of(hDlg, MAXE), "0");
        EXPECT_EQ(text_of(hDlg, MINE), "-100");
        EXPECT_EQ(text_of(hDlg, WARNE), "-10");
        EXPECT_EQ(text_of(hDlg, HOLDE), "0.25");
        EXPECT_EQ(text_of(hDlg, COUNTE), "2");
        headless::press(hDlg, IDOK);
    });
    EXPECT_EQ(user::dialog_box(program.hKIVWnd, "LMSetup", LMSETUP), 1);
    // confirming without a change keeps every value, the quarter second included
    expect_settled(now(), {0, -100, -10, 5, 2}, "unchanged");
}

TEST_F(LmSetup, TypedValuesArrowsAndOk) {
    // Rows without a step on a value expect its default: 0, -80, -10, 40 cycles, 2. One change can
    // move others: a maximum of -160 becomes -140 on OK, so the minimum of -80 drops to -160 and
    // the warning of -10 to -140. Typed text that gives no usable number leaves the working value,
    // so hold "0" and one arrow up go from 2.00 to 2.20, or 44 cycles. A count of 0 is different:
    // it is raised to 1, and the arrow then makes it 2.
    const Case cases[] = {
        {"maximum -15", {typed(MAXE, "-15")}, 0, nullptr, {-20, -80, -20, 40, 2}},
        {"minimum -10 under maximum 0", {typed(MINE, "-10")}, 0, nullptr, {0, -20, -10, 40, 2}},
        {"minimum at the maximum", {typed(MAXE, "-80"), typed(MINE, "-80")}, 0, nullptr, {-80, -100, -80, 40, 2}},
        {"warning above the maximum", {typed(MAXE, "-20"), typed(WARNE, "-5")}, 0, nullptr, {-20, -80, -20, 40, 2}},
        {"warning below the minimum", {typed(WARNE, "-120")}, 0, nullptr, {0, -80, -80, 40, 2}},
        {"maximum -160 on OK", {typed(MAXE, "-160")}, 0, nullptr, {-140, -160, -140, 40, 2}},
        {"maximum arrow down stops at -140", {typed(MAXE, "-120"), down(MAXA), down(MAXA)}, MAXE, "-140",
         {-140, -160, -140, 40, 2}},
        {"maximum typed -160, arrow down", {typed(MAXE, "-160"), down(MAXA)}, MAXE, "-160", {-140, -160, -140, 40, 2}},
        {"maximum arrow up stops at 0", {up(MAXA)}, MAXE, "0", {0, -80, -10, 40, 2}},
        {"maximum -15 arrow up", {typed(MAXE, "-15"), up(MAXA)}, MAXE, "0", {0, -80, -10, 40, 2}},
        {"minimum arrow down stops at -160", {typed(MINE, "-140"), down(MINA), down(MINA)}, MINE, "-160",
         {0, -160, -10, 40, 2}},
        {"minimum arrow up stops at -20", {typed(MINE, "-40"), up(MINA), up(MINA)}, MINE, "-20", {0, -20, -10, 40, 2}},
        {"warning arrow up stops at 0", {typed(WARNE, "-1"), up(WARNA), up(WARNA)}, WARNE, "0", {0, -80, 0, 40, 2}},
        {"warning arrow down stops at -160", {typed(WARNE, "-170"), down(WARNA)}, WARNE, "-160",
         {0, -80, -80, 40, 2}},
        {"hold 2.00 up", {typed(HOLDE, "2.00"), up(HOLDA)}, HOLDE, "2.20", {0, -80, -10, 44, 2}},
        {"hold 2.10 up", {typed(HOLDE, "2.10"), up(HOLDA)}, HOLDE, "2.40", {0, -80, -10, 48, 2}},
        {"hold 2.00 down", {typed(HOLDE, "2.00"), down(HOLDA)}, HOLDE, "1.80", {0, -80, -10, 36, 2}},
        {"hold 100.00 stays", {typed(HOLDE, "100.00"), up(HOLDA)}, HOLDE, "100.00", {0, -80, -10, 2000, 2}},
        {"hold 0.20 stays", {typed(HOLDE, "0.20"), down(HOLDA)}, HOLDE, "0.20", {0, -80, -10, 4, 2}},
        {"hold 0.25 down", {typed(HOLDE, "0.25"), down(HOLDA)}, HOLDE, "0.20", {0, -80, -10, 4, 2}},
        {"hold 0.25", {typed(HOLDE, "0.25")}, 0, nullptr, {0, -80, -10, 5, 2}},
        {"hold typed 0", {typed(HOLDE, "0")}, 0, nullptr, {0, -80, -10, 40, 2}},
        {"hold typed 0, arrow up", {typed(HOLDE, "0"), up(HOLDA)}, HOLDE, "2.20", {0, -80, -10, 44, 2}},
        {"hold no number", {typed(HOLDE, "long")}, 0, nullptr, {0, -80, -10, 40, 2}},
        {"hold 500", {typed(HOLDE, "500")}, 0, nullptr, {0, -80, -10, 2000, 2}},
        {"hold 0.1", {typed(HOLDE, "0.1")}, 0, nullptr, {0, -80, -10, 4, 2}},
        {"count 20 up", {typed(COUNTE, "20"), up(COUNTA)}, COUNTE, "20", {0, -80, -10, 40, 20}},
        {"count 1 down", {typed(COUNTE, "1"), down(COUNTA)}, COUNTE, "1", {0, -80, -10, 40, 1}},
        {"count typed 0", {typed(COUNTE, "0")}, 0, nullptr, {0, -80, -10, 40, 1}},
        {"count typed 0, arrow up", {typed(COUNTE, "0"), up(COUNTA)}, COUNTE, "2", {0, -80, -10, 40, 2}},
        {"count 25", {typed(COUNTE, "25")}, 0, nullptr, {0, -80, -10, 40, 20}},
        {"maximum no number keeps 0", {typed(MAXE, "top"), down(MAXA)}, MAXE, "-20", {-20, -80, -20, 40, 2}},
        {"count no number keeps 2", {typed(COUNTE, "x"), up(COUNTA)}, COUNTE, "3", {0, -80, -10, 40, 3}},
    };
    for (const Case& c : cases) {
        // OK in the row before has written to the settings; without the reset its values would be
        // the start of this one.
        reset_settings();
        std::string shown = run(c.steps, c.field, IDOK);
        // A null pointer must not reach the comparison with a std::string.
        if (c.shown) {
            EXPECT_EQ(shown, c.shown) << c.what;
        }
        expect_settled(now(), c.want, c.what);
    }
}

TEST_F(LmSetup, CancelChangesNothing) {
    std::string shown = run({typed(MAXE, "-40"), down(MAXA), typed(HOLDE, "9"), typed(COUNTE, "7")}, MAXE, IDCANCEL);
    // -40 less one step of 20 shows that the input did reach the dialog, so the unchanged settings
    // below are due to Cancel.
    EXPECT_EQ(shown, "-60");
    expect_settled(now(), {0, -80, -10, 40, 2}, "cancel");
}

TEST_F(LmSetup, HelpOpensItsPageAndKeepsTheDialog) {
    headless::script_dialog("LMSetup", [&](HWND hDlg) {
        headless::press(hDlg, IDC_HELP);
        // Help must not end the dialog; the Cancel press that follows does.
        EXPECT_TRUE(headless::dialog_open(hDlg));
        headless::press(hDlg, IDCANCEL);
    });
    user::dialog_box(program.hKIVWnd, "LMSetup", LMSETUP);
    ASSERT_EQ(headless::help_calls().size(), 1u);
    EXPECT_EQ(headless::help_calls()[0].file, "KIV1.HLP");
    EXPECT_EQ(headless::help_calls()[0].command, help::HELP_CONTEXT);
    // 221 is the number of HC_LMSETUP.
    EXPECT_EQ(headless::help_calls()[0].data, 221u);
}

} // namespace
