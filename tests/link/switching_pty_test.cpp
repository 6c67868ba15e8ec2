// Selecting functions from the main window's menu against kivunit over a pty: a start resets and
// boots the unit once, selecting the running function again leaves the unit alone, a unit that
// does not answer leaves the program in No Operation.
#include "base/settings.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/shell.h"
#include "shell/switching.h"
#include "tests/link/fresh_link.h"

#include <gtest/gtest.h>

#include <memory>

using namespace linktest;

namespace {

class Switching : public FreshLink {
protected:
    void TearDown() override {
        if (program.hKIVWnd) user::destroy_window(program.hKIVWnd);
        FreshLink::TearDown();
    }
    // kivunit on COM2, then the main window with its start-up (idle program, About box).
    HWND start(const std::vector<std::string>& options = {}) {
        start_unit(options);
        EXPECT_EQ(InitApplication(1), 1);
        EXPECT_EQ(InitInstance(1, SW_SHOWNORMAL), 1);
        headless::pump();
        return program.hKIVWnd;
    }
    size_t count(const char* ev) {
        size_t n = 0;
        for (const Event& e : unit->timeline()) n += e.at("ev") == ev;
        return n;
    }
    bool checked(HWND h, uint16_t item) { return user::menu_item_state(h, item).checked; }
    bool grayed(HWND h, uint16_t item) { return user::menu_item_state(h, item).grayed; }
};

TEST_F(Switching, SelectingTheRunningFunctionAgainLeavesTheUnitAlone) {
    HWND hWnd = start();
    ASSERT_TRUE(unit->wait_event([](const Event& e) { return e.at("ev") == "boot"; }, 3000));
    headless::command(hWnd, IDM_RMS);
    ASSERT_EQ(program.functsel, FUNC_RMS);
    EXPECT_EQ(serial_link.RS232activ, 1);
    EXPECT_TRUE(checked(hWnd, IDM_RMS));
    EXPECT_TRUE(grayed(hWnd, IDM_HWSETUP));
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - RMS Level Meter");
    ASSERT_TRUE(unit->wait_event([](const Event& e) { return e.at("ev") == "sent"; }, 3000));
    size_t resets = count("reset"), boots = count("boot");

    headless::command(hWnd, IDM_RMS);
    headless::pump();
    EXPECT_EQ(program.functsel, FUNC_RMS);
    EXPECT_EQ(serial_link.RS232activ, 1);
    EXPECT_EQ(count("reset"), resets);
    EXPECT_EQ(count("boot"), boots);
    EXPECT_TRUE(headless::message_boxes().empty());

    // Another function stops this one (a reset) and boots its own program.
    headless::command(hWnd, IDM_CHSTATUS);
    EXPECT_EQ(program.functsel, FUNC_CHSTATUS);
    EXPECT_FALSE(checked(hWnd, IDM_RMS));
    EXPECT_TRUE(checked(hWnd, IDM_CHSTATUS));
    EXPECT_TRUE(unit->wait_event(
        [](const Event& e) { return e.at("ev") == "boot" && e.count("program") && e.at("program") != "idle"; },
        3000, 0));
    EXPECT_GT(count("reset"), resets);
}

TEST_F(Switching, AUnitThatDoesNotAnswerAndNoDemoLeaveNoOperation) {
    HWND hWnd = start({"--silent"});
    headless::answer_message_boxes({IDOK, IDNO}); // "does not respond", then no demo mode
    headless::command(hWnd, IDM_PEAK);
    ASSERT_EQ(headless::message_boxes().size(), 2u);
    EXPECT_EQ(headless::message_boxes()[0].text,
              "DSP-Hardware does not respond.\nCheck power supply and RS232-cable!");
    EXPECT_EQ(headless::message_boxes()[1].caption, "OXA KIV 1");
    EXPECT_EQ(program.functsel, FUNC_NONE);
    EXPECT_EQ(program.DemoMode, 0);
    EXPECT_EQ(serial_link.idComDev, -1);
    EXPECT_FALSE(checked(hWnd, IDM_PEAK));
    EXPECT_FALSE(grayed(hWnd, IDM_HWSETUP));
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - No Operation");
    EXPECT_EQ(headless::cursor_shown(), IDC_ARROW);
}

TEST_F(Switching, AcceptingTheDemoRunsTheFunctionWithoutTheUnit) {
    HWND hWnd = start({"--silent"});
    headless::use_fake_clock(5000); // the demo start's 2 s pass at once
    headless::answer_message_boxes({IDOK, IDYES});
    headless::command(hWnd, IDM_RMS);
    EXPECT_EQ(program.functsel, FUNC_RMS);
    EXPECT_EQ(program.DemoMode, 1);
    EXPECT_EQ(serial_link.RS232activ, 0);
    EXPECT_EQ(headless::timer_period(hWnd, program.ID_Demo), 50);
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - RMS Level Meter (Demo Mode)");
    // In demo mode the watchdog only counts.
    for (int tick = 0; tick < 300; ++tick) headless::fire_timer(hWnd, program.ID_Watchdog);
    EXPECT_EQ(program.functsel, FUNC_RMS);
    EXPECT_EQ(headless::message_boxes().size(), 2u);
}

// The unit goes away while a function runs (its pty closes, as when the cable is pulled): nothing
// more is received, the program goes on taking messages, and the watchdog's restart finds no port,
// says so and stops the function.
TEST_F(Switching, AUnitThatVanishesWhileAFunctionRunsIsReportedByTheWatchdog) {
    const struct Case {
        uint16_t command, functsel;
    } cases[] = {{IDM_RMS, FUNC_RMS},           {IDM_PEAK, FUNC_PEAK},         {IDM_CHSTATUS, FUNC_CHSTATUS},
                 {IDM_ANALYSER, FUNC_ANALYSER}, {IDM_MODIFIER, FUNC_MODIFIER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.functsel);
        HWND hWnd = start();
        headless::command(hWnd, c.command);
        ASSERT_EQ(program.functsel, c.functsel);
        ASSERT_EQ(serial_link.RS232activ, 1);
        ASSERT_TRUE(unit->wait_event(
            [](const Event& e) { return e.at("ev") == "sent" && e.count("what") && e.at("what") == "record"; }, 3000));
        headless::pump_until([] { return false; }, 200); // the records are taken in
        unit.reset();                                     // the unit vanishes
        headless::pump_until([] { return false; }, 300);
        EXPECT_EQ(program.functsel, c.functsel); // nothing has noticed yet: the watchdog will
        headless::answer_message_boxes({IDOK, IDNO}); // the port is gone, then no demo mode
        for (int tick = 0; tick < 300 && program.functsel != FUNC_NONE; ++tick)
            headless::fire_timer(hWnd, program.ID_Watchdog);
        EXPECT_EQ(program.functsel, FUNC_NONE);
        EXPECT_EQ(serial_link.idComDev, -1);
        bool told = false;
        for (const auto& box : headless::message_boxes())
            told |= box.text.rfind("Selected COM-Port is not available.", 0) == 0;
        EXPECT_TRUE(told);
        EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - No Operation");
        user::destroy_window(hWnd);
        program.hKIVWnd = 0;
        FreshLink::TearDown();
        FreshLink::SetUp();
    }
}

} // namespace
