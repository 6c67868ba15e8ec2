// meterlab as a program on the headless platform: its window and menu, the start of its meter with
// the DSK file against kivunit over a pty, the failures, the watchdog and Level Meter Setup.
#include "base/settings.h"
#include "link/link.h"
#include "meterlab/meterlab.h"
#include "base/meter_display.h"
#include "platform/headless/headless.h"
#include "platform/resource.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "tests/link/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace linktest;

namespace {

using Texts = std::vector<std::string>;

// Compared character for character with the message box text, so the line breaks and the space
// before "using" count.
const char* const kPortText =
    "Selected COM-Port is not available.\nCheck setup or stop other applications\n using this port!";
const char* const kNoAnswerText = "DSP-Hardware does not respond.\nCheck power supply and RS232-cable!";

// Runs the whole program inside the test process. SetUp leaves an initialised main window with no
// meter started; a test then supplies the DSK file and the unit as it needs them and drives the
// program through menu commands.
class Meterlab : public ::testing::Test {
protected:
    // The order matters: the global state is reset before the program initialises, and the old
    // directory is noted before the change so that TearDown can return to it. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override {
        headless::reset();
        reset_meter_display();
        reset_meterlab_state();
        cwd = std::filesystem::current_path().string();
        ASSERT_EQ(chdir(win.path().c_str()), 0); // meterlab reads level16.dsk from here
        ASSERT_TRUE(meterlab::InitApplication(0));
        ASSERT_TRUE(meterlab::InitInstance(0, SW_SHOWNORMAL));
        hWnd = lab.hKIVWnd;
        headless::pump();
    }
    // Runs before the members are destroyed, so the port is closed while the unit and its
    // directory still exist, and the process has left that directory before it goes.
    void TearDown() override {
        meterlab::EndComm();
        headless::reset();
        [[maybe_unused]] int r = chdir(cwd.c_str());
    }
    // copy_file without options throws if the target exists, so a second call in one test needs
    // the old copy removed first.
    void with_dsk() { std::filesystem::copy_file(LEVEL16_DSK, win.path() + "/level16.dsk"); }
    // Has to come before the command that starts the meter, because it also points port 2 at the
    // new unit. The ASSERT leaves only this helper, not the calling test.
    void start_unit(const std::vector<std::string>& options = {}) {
        unit = std::make_unique<UnitProcess>(win.path(), options);
        ASSERT_TRUE(unit->running());
        win.map_port(2, unit->link());
    }
    // Needs a started unit. It reads the timeline anew at each call, so the count can grow between
    // two calls.
    size_t events(const char* ev) {
        size_t n = 0;
        for (const Event& e : unit->timeline()) n += e.at("ev") == ev;
        return n;
    }
    // Waits for the value texts of one accepted record to read want.
    bool shows(const Texts& want) {
        return headless::pump_until(
            [&] {
                const Texts t = headless::texts(hWnd);
                // Only the tail is compared, since the legends of the page come before the values.
                // The size test must stand first: with fewer texts than wanted, the subtraction
                // would step before the beginning.
                const bool match = t.size() >= want.size() && Texts(t.end() - long(want.size()), t.end()) == want;
                // Throws away what did not match, so the next try sees only later drawing.
                if (!match) headless::clear_draw_ops(hWnd);
                return match;
            },
            8000);
    }
    const std::vector<headless::ShownMessageBox>& boxes() { return headless::message_boxes(); }

    // Declared before the unit and therefore destroyed after it: the unit process goes first, then
    // the directory it was given.
    TempWindir win;
    std::unique_ptr<UnitProcess> unit;
    std::string cwd;
    HWND hWnd = 0;
};

} // namespace

TEST(MeterlabResources, TheMenuHasEveryItemEnabledAndNoneChecked) {
    const res::MenuResource* menu = res::find_menu("MainMenu");
    ASSERT_TRUE(menu);
    std::vector<std::pair<uint16_t, std::string>> items;
    for (size_t i = 0; i < menu->count; ++i) {
        const res::MenuEntry& e = menu->entries[i];
        if (e.kind != res::MenuKind::Item) continue;
        // MF_ENABLED is 0, so equality with the whole state also rules out a checked or grayed
        // item.
        EXPECT_EQ(e.state, MF_ENABLED) << e.text;
        items.emplace_back(e.command, e.text);
    }
    const std::vector<std::pair<uint16_t, std::string>> want = {
        {40001, "E&xit"},         {40019, "&Peak Level Meter (16 Bit)"}, {40009, "&No Operation"},
        {40010, "Ignore Receive &Errors"}, {40005, "&Level Meter Setup ..."}, {40006, "&Hardware Setup ..."},
        {40014, "&Fonts..."},     {40007, "&About..."},
    };
    // Vectors compare in order, so moving a menu item fails here just as a changed command or text
    // does.
    EXPECT_EQ(items, want);
    for (const char* name : {"LMSetup", "HWSetup", "AboutBox"}) EXPECT_TRUE(res::find_dialog(name)) << name;
    EXPECT_TRUE(res::find_icon("IDI_KIV"));
}

TEST_F(Meterlab, ShowsTheLevelsOfTheTone) {
    with_dsk();
    start_unit({"--left", "sine:-10", "--right", "sine:-20"});
    headless::command(hWnd, IDM_PEAK);
    // The streamed text is evaluated only on failure, when there is a first box to index.
    ASSERT_TRUE(boxes().empty()) << boxes()[0].text;
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 Testprogramm - Peak Level Meter");
    EXPECT_EQ(user::menu_item_state(hWnd, IDM_HWSETUP).grayed, true);
    EXPECT_EQ(user::menu_item_state(hWnd, IDM_PEAK).checked, true);
    EXPECT_TRUE(shows({"-10.0", "-20.0"}));
    // The boot of meterlab's program from the DSK file at 19200 8N2, then the records at 4800 8N1.
    const std::vector<Event> tl = unit->timeline();
    auto boot = std::find_if(tl.begin(), tl.end(), [](const Event& e) { return e.at("ev") == "boot"; });
    ASSERT_NE(boot, tl.end());
    EXPECT_EQ(boot->at("ok"), "true");
    EXPECT_EQ(boot->at("program"), "meterlab");
    EXPECT_EQ(num(*boot, "baud"), 19200);
    EXPECT_EQ(num(*boot, "stop"), 2);
    EXPECT_EQ(num(*boot, "words"), 256);
    // Two bytes for each of the 256 words and 7 more, 519 in all.
    EXPECT_EQ(num(*boot, "bytes"), 2 * 256 + 7);
    // The search starts at the boot, so a mode event reported earlier cannot be taken for the
    // switch to the record format.
    auto mode = std::find_if(boot, tl.end(), [](const Event& e) { return e.at("ev") == "mode"; });
    ASSERT_NE(mode, tl.end());
    EXPECT_EQ(num(*mode, "baud"), 4800);
    EXPECT_EQ(num(*mode, "stop"), 1);
    EXPECT_EQ(num(*mode, "bits"), 8);
}

TEST_F(Meterlab, StartingTwiceDoesNothingTheSecondTime) {
    with_dsk();
    start_unit();
    headless::command(hWnd, IDM_PEAK);
    ASSERT_EQ(lab.functsel, LAB_PEAK);
    // The unit is a process of its own and reports with a delay. Without this wait the count of
    // one boot below could be taken before the first had been seen.
    ASSERT_TRUE(unit->wait_event([](const Event& e) { return e.at("ev") == "boot"; }, 8000));
    const int16_t port = serial_link.idComDev;
    headless::command(hWnd, IDM_PEAK);
    EXPECT_EQ(serial_link.idComDev, port);
    EXPECT_EQ(events("boot"), 1u);
    headless::command(hWnd, IDM_NOOP);
    EXPECT_EQ(lab.functsel, LAB_NONE);
    EXPECT_EQ(serial_link.idComDev, 0);
    EXPECT_EQ(serial_link.RS232activ, 0);
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 Testprogramm - No Operation");
    EXPECT_FALSE(user::menu_item_state(hWnd, IDM_HWSETUP).grayed);
}

TEST_F(Meterlab, AFailedStartLeavesTheMeterOff) {
    struct Case {
        const char* what;
        bool dsk, unit_up, silent;
        const char* text;
        const char* caption;
        uint16_t flags;
        size_t beeps;
    } cases[] = {
        {"no level16.dsk", false, true, false, "Could not open file: level16.dsk\n", "OXA KIV 1 Testprogramm", MB_OK, 0},
        // the system's default caption, a warning with its beep
        {"no port", true, false, false, kPortText, "Error", MB_OK | MB_ICONEXCLAMATION, 1},
        {"no answer", true, true, true, kNoAnswerText, "Error", MB_OK | MB_ICONEXCLAMATION, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copy of the previous case; remove accepts a missing file, while the copy in
        // with_dsk would throw on an existing one.
        std::filesystem::remove(win.path() + "/level16.dsk");
        if (c.dsk) with_dsk();
        unit.reset();
        // Port 2 leads nowhere unless start_unit maps it again, which gives the "no port" case its
        // failure.
        win.map_port_file(2, "/nonexistent/tty");
        if (c.unit_up) start_unit(c.silent ? std::vector<std::string>{"--silent"} : std::vector<std::string>{});
        // Boxes and beeps pile up over the cases, so each case checks the growth, and the old box
        // count is the index of its new box.
        const size_t before = boxes().size(), beeps = headless::beeps().size();
        headless::command(hWnd, IDM_PEAK);
        EXPECT_EQ(headless::beeps().size() - beeps, c.beeps);
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(boxes()[before].text, c.text);
        EXPECT_EQ(boxes()[before].caption, c.caption);
        EXPECT_EQ(boxes()[before].flags, c.flags);
        EXPECT_EQ(lab.functsel, LAB_NONE);
        EXPECT_EQ(serial_link.idComDev, 0);
        EXPECT_FALSE(user::menu_item_state(hWnd, IDM_PEAK).checked);
        EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 Testprogramm - No Operation");
    }
}

TEST_F(Meterlab, TheWatchdogRestartsTheLinkAtTheFourthTick) {
    with_dsk();
    start_unit();
    headless::command(hWnd, IDM_PEAK);
    ASSERT_EQ(serial_link.RS232activ, 1);
    // The records wait unread: no notification is dispatched while the test ticks.
    for (int tick = 1; tick <= 3; ++tick) {
        headless::fire_timer(hWnd, lab.ID_Watchdog);
        EXPECT_EQ(lab.WatchdogCT, tick);
    }
    headless::fire_timer(hWnd, lab.ID_Watchdog); // the fourth: download again
    EXPECT_EQ(lab.WatchdogCT, 0);
    EXPECT_EQ(serial_link.RS232activ, 1);
    // The predicate ignores the event passed in and counts all boots: one from the menu command
    // and one from the watchdog.
    EXPECT_TRUE(unit->wait_event([&](const Event&) { return events("boot") == 2; }, 8000));
}

TEST_F(Meterlab, LevelMeterSetupKeepsTheScaleOnTwentyDecibels) {
    // Row one: -15 and -35 go down to -20 and -40, and the warning level -50 is raised to the new
    // minimum. Row two: a minimum of -10 above the maximum becomes -40, 20 below it, and the
    // warning level is lowered to -20. Row three: -200 stops at -160.
    struct Case {
        const char *max, *min, *warn;
        int16_t LMyscmax, LMyscmin, LMyswitch;
    } cases[] = {
        {"-15", "-35", "-50", -20, -40, -40},
        {"-20", "-10", "-10", -20, -40, -20},
        {"0", "-200", "x", 0, -160, -10},
    };
    for (const Case& c : cases) {
        reset_meterlab_state();
        // Registered before the command that opens the dialog; the settings are checked as soon as
        // that command returns.
        headless::script_dialog("LMSetup", [&](HWND hDlg) {
            headless::type(hDlg, IDC_LMMAX, c.max);
            headless::type(hDlg, IDC_LMMIN, c.min);
            headless::type(hDlg, IDC_LMWARN, c.warn);
            headless::press(hDlg, IDOK);
        });
        headless::command(hWnd, IDM_LMSETUP);
        EXPECT_EQ(settings.LMyscmax, c.LMyscmax) << c.max;
        EXPECT_EQ(settings.LMyscmin, c.LMyscmin) << c.min;
        EXPECT_EQ(settings.LMyswitch, c.LMyswitch) << c.warn;
    }
}

TEST_F(Meterlab, HardwareSetupWantsAChoiceInBothLists) {
    headless::script_dialog("HWSetup", [](HWND hDlg) {
        // Index -1 removes the selection, so the first OK meets a list without a choice and must
        // leave the dialog open.
        user::list_set_cur_sel(hDlg, IDC_BAUD, -1);
        headless::press(hDlg, IDOK);
        EXPECT_TRUE(headless::dialog_open(hDlg));
        user::list_select_string(hDlg, IDC_PORT, "COM3");
        user::list_select_string(hDlg, IDC_BAUD, "9600");
        headless::press(hDlg, IDOK);
    });
    headless::command(hWnd, IDM_HWSETUP);
    // One box for two presses of OK: the second, with both lists selected, raised none.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Wrong data selection!");
    EXPECT_STREQ(settings.COMPort, "COM3");
    EXPECT_STREQ(settings.COMBaud, "9600");
}
