// Both level meters end to end: the link starts kivunit's level programs over a pty, the
// notifications reach the receive operations, and the page shows the levels given to the unit.
#include "base/settings.h"
#include "link/link.h"
#include "meters/level_peak.h"
#include "meters/level_rms.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "shell/shell.h"
#include "tests/link/alsa_file_device.h"
#include "tests/link/test_support.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Routes the serial notifications of the open port to the current meter, as the shell does.
LRESULT meter_proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMNOTIFY && int16_t(wParam) == serial_link.idComDev &&
        LOWORD(uint32_t(lParam)) == CN_RECEIVE) {
        if (program.functsel == FUNC_RMS) Rec_LevelRMS(hWnd);
        if (program.functsel == FUNC_PEAK) Rec_LevelPeak24(hWnd);
        return 0;
    }
    return user::def_window_proc(hWnd, message, wParam, lParam);
}

class MeterOverUnit : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_system_state();
        settings.HoldCycles = 4; // the holds drop to the levels quickly
        ASSERT_TRUE(user::register_class({"KIVTest", 0, meter_proc, nullptr, RGB(192, 192, 192), nullptr}));
        hWnd = user::create_window("KIVTest", "KIV", WS_OVERLAPPEDWINDOW, 0, 0, 800, 500, 0);
        user::show_window(hWnd, SW_SHOWNORMAL);
        program.hKIVWnd = hWnd;
    }
    void TearDown() override {
        EndComm();
        headless::reset();
    }
    // kivunit with the options, serving COM2 over its pty.
    void serve(const std::vector<std::string>& options) {
        unit = std::make_unique<linktest::UnitProcess>(win.path(), options);
        ASSERT_TRUE(unit->running());
        win.map_port(2, unit->link());
    }
    void start(uint16_t functsel) {
        program.functsel = functsel;
        ASSERT_EQ(StartLink(hWnd, function_link(program.functsel)), 0);
        functsel == FUNC_RMS ? Paint_LevelRMS(hWnd) : Paint_LevelPeak24(hWnd);
        headless::clear_draw_ops(hWnd);
    }
    // Waits for the value texts of one accepted record to read want.
    bool shows(const Texts& want) {
        return headless::pump_until(
            [&] {
                const Texts t = headless::texts(hWnd);
                const bool match =
                    t.size() >= want.size() && Texts(t.end() - long(want.size()), t.end()) == want;
                if (!match) headless::clear_draw_ops(hWnd);
                return match;
            },
            8000);
    }

    // Waits for a text anywhere on the page.
    bool shows_text(const std::string& want) {
        return headless::pump_until(
            [&] {
                for (const std::string& t : headless::texts(hWnd))
                    if (t == want) return true;
                return false;
            },
            8000);
    }

    linktest::TempWindir win;
    std::unique_ptr<linktest::UnitProcess> unit;
    HWND hWnd = 0;
};

TEST_F(MeterOverUnit, ShowsTheLevelsOfBothPrograms) {
    ASSERT_NO_FATAL_FAILURE(serve({"--left", "sine:-10", "--right", "sine:-20"}));
    // RMS left, RMS right (a sine's RMS shown at its peak level), peak holds left and right.
    start(FUNC_RMS);
    EXPECT_TRUE(shows({"-10.0", "-20.0", "-10.0", "-20.0"}));
    EXPECT_LT(program.WatchdogCT, 2);
    EndComm();
    start(FUNC_PEAK);
    EXPECT_TRUE(shows({"-10.0", "-20.0"}));
}

TEST_F(MeterOverUnit, LostLockReplacesTheValues) {
    ASSERT_NO_FATAL_FAILURE(serve({"--status", "nolock"}));
    start(FUNC_RMS);
    EXPECT_TRUE(shows({"<<< No Lock Error >>>"}));
}

} // namespace

namespace {

TEST_F(MeterOverUnit, FullScaleBurstsShowOverload) {
    // Five full-scale samples in every record, more than the two that make an overload.
    ASSERT_NO_FATAL_FAILURE(serve({"--left", "sine:-10", "--right", "sine:-20", "--over", "5"}));
    start(FUNC_RMS);
    EXPECT_TRUE(shows_text("OVR"));
}

} // namespace

namespace {

// A sound card's capture as the unit's input, through ALSA's file plugin.
TEST_F(MeterOverUnit, ALiveCaptureReadsItsLevelsOnTheMeter) {
    alsatest::install_file_devices();
    ASSERT_NO_FATAL_FAILURE(serve({"--input", "alsa:kivtone"}));
    start(FUNC_RMS);
    EXPECT_TRUE(shows({"-10.0", "-20.0", "-10.0", "-20.0"}));
    EXPECT_TRUE(unit->wait_event(
        [](const linktest::Event& e) {
            return e.at("ev") == "capture" && e.at("channel_status") == "options" && e.at("rate") == "48000";
        },
        1000));
}

TEST_F(MeterOverUnit, ALiveCaptureWithFullScaleBurstsShowsOverload) {
    alsatest::install_file_devices();
    ASSERT_NO_FATAL_FAILURE(serve({"--input", "alsa:kivover"}));
    start(FUNC_RMS);
    EXPECT_TRUE(shows_text("OVR"));
}

TEST_F(MeterOverUnit, AStalledCaptureIsCountedAndTheRecordsKeepTheirPace) {
    alsatest::install_file_devices();
    ASSERT_NO_FATAL_FAILURE(serve({"--input", "alsa:kivtone", "--stall-capture", "1200"}));
    start(FUNC_RMS);
    ASSERT_TRUE(unit->wait_event([](const linktest::Event& e) { return e.at("ev") == "overrun"; }, 10000));
    // Records sent on through the stall: no gap anywhere near the stall's 1.2 s.
    headless::pump_until([] { return false; }, 300);
    double last = -1, widest = 0;
    int records = 0;
    for (const linktest::Event& e : unit->timeline()) {
        if (e.at("ev") != "sent" || !e.count("what") || e.at("what") != "record") continue;
        const double t = linktest::num(e, "t");
        if (last >= 0) widest = std::max(widest, t - last);
        last = t;
        ++records;
    }
    EXPECT_GT(records, 20);
    EXPECT_LT(widest, 0.6);
}

} // namespace

namespace {

// The RMS meter through a real serial device server: ser2net publishes kivunit's pty as an
// RFC 2217 port on loopback. ser2net sets DTR with a modem-line call that a pty refuses, so the
// reset pulse never reaches the unit: the test starts from the unit's power-on state, in which its
// loader waits for a boot stream without one, and checks that no reset came.
TEST_F(MeterOverUnit, TheRmsMeterThroughSer2net) {
    if (std::string why = linktest::Ser2net::missing(); !why.empty()) GTEST_SKIP() << why;
    unit = std::make_unique<linktest::UnitProcess>(
        win.path(), std::vector<std::string>{"--left", "sine:-10", "--right", "sine:-20"});
    ASSERT_TRUE(unit->running());
    linktest::Ser2net server(win.path(), unit->link());
    ASSERT_TRUE(server.running());
    win.map_port_file(2, server.url());
    start(FUNC_RMS);
    EXPECT_TRUE(shows({"-10.0", "-20.0", "-10.0", "-20.0"}));
    bool booted = false, switched = false;
    int resets = 0;
    for (const linktest::Event& e : unit->timeline()) {
        if (e.at("ev") == "reset") ++resets;
        if (e.at("ev") == "boot" && e.at("ok") == "true") {
            booted = true;
            EXPECT_EQ(e.at("program"), "rms");
            EXPECT_EQ(linktest::num(e, "baud"), 19200);
            EXPECT_EQ(linktest::num(e, "stop"), 2);
        }
        if (booted && e.at("ev") == "mode" && linktest::num(e, "baud") == 4800 && linktest::num(e, "stop") == 1)
            switched = true;
    }
    EXPECT_TRUE(booted);
    EXPECT_TRUE(switched);
    EXPECT_EQ(resets, 0); // what ser2net cannot pass to a pty
}

} // namespace
