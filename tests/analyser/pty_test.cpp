// The analyser end to end: kivunit's analyser program on a pty replaying a script of interface
// errors and a pause, the link started as for function 4, Start and Stop pressed, and the
// statistics compared with what the script did.
#include "analyser/analyser.h"
#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "analyser_pty.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "tests/link/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

class AnalyserOverPty : public AnalyserPty {
protected:
    void start(const std::vector<std::string>& options) {
        start_recording(options);
        if (HasFatalFailure()) return;
        ASSERT_EQ(analyser.AcqState, 1);
    }
    // Unit time (seconds since the boot) of the events of a kind.
    std::vector<double> since_boot(const char* ev, const char* key = nullptr, const char* value = nullptr) {
        std::vector<double> out;
        double boot = NAN;
        for (const linktest::Event& e : unit->timeline()) {
            if (e.at("ev") == "boot" && e.count("program") && e.at("program") == "analyser") boot = linktest::num(e, "t");
            if (e.at("ev") == ev && (!key || (e.count(key) && e.at(key) == value)))
                out.push_back(linktest::num(e, "t") - boot);
        }
        return out;
    }
};

TEST_F(AnalyserOverPty, ScriptedErrorsGiveTheStatistics) {
    const std::string script = win.path() + "/scenario.txt";
    std::ofstream(script) << "# seconds after the boot\n"
                             "3 error crc on\n"
                             "6 error crc off\n"
                             "6.5 error nolock on\n"
                             "6.5 error validity on\n"
                             "8.5 error nolock off\n"
                             "8.5 error validity off\n"
                             "9.5 pause 2.5\n"
                             "13 error parity on\n"
                             "15 error parity off\n";
    start({"--script", script, "--left", "sine:-10", "--right", "sine:-20"});
    ASSERT_TRUE(headless::pump_until([] { return analyser.CurStep >= 17; }, 40000));
    press(analyser_controls.hStopBtn);
    ASSERT_EQ(analyser.AcqState, 2);

    // Where the errors went on and off, in the recording's seconds.
    const double base = analyser_rx.timebase * kSecondsPerStamp; // the recording's start since the boot
    const std::vector<double> changes = since_boot("errors");
    ASSERT_EQ(changes.size(), 8u) << "crc, nolock, validity, parity: on and off, one change per command";
    auto steps = [&](double on, double off) { return std::floor(off - base) - std::floor(on - base) + 1; };
    struct Case {
        int bit;
        double on, off;
    } cases[] = {{3, changes[0], changes[1]}, {0, changes[2], changes[4]}, {4, changes[3], changes[5]},
                 {2, changes[6], changes[7]}};
    for (const Case& c : cases) {
        const double want = steps(c.on, c.off);
        EXPECT_NEAR(analyser.ErrCount[c.bit], want, 1.0) << "bit " << c.bit;
        // The first marked step is where the error went on, within one step.
        int first = -1;
        for (int s = 0; s < analyser.Term && first < 0; ++s)
            if (step_flags(s) & (1 << c.bit)) first = s;
        EXPECT_NEAR(first, std::floor(c.on - base), 1.0) << "bit " << c.bit;
    }
    EXPECT_EQ(analyser.ErrCount[1], 0);
    EXPECT_EQ(analyser.ErrCount[5] + analyser.ErrCount[6], 0);
    EXPECT_NEAR(analyser.MaxLevelL, 400, 1);
    EXPECT_NEAR(analyser.MaxLevelR, 800, 1);
    EXPECT_GE(analyser.Term, 17);

    // The pause left steps without data.
    const std::vector<double> pause = since_boot("pause");
    ASSERT_EQ(pause.size(), 1u);
    const int quiet = int(std::floor(pause[0] - base)) + 1; // wholly inside the 2.5 s pause
    EXPECT_EQ(step_level_l(quiet), kNoStepData) << quiet;
    EXPECT_EQ(step_level_r(quiet), kNoStepData) << quiet;
}

TEST_F(AnalyserOverPty, AFastClockFillsTheBufferAndTheRecordingEndsByItself) {
    start({"--time-scale", "1000"});
    ASSERT_TRUE(headless::pump_until([] { return analyser.AcqState == 2; }, 60000));
    EXPECT_EQ(analyser.CurStep, 5999);
    EXPECT_FALSE(user::is_window_enabled(analyser_controls.hStartBtn));
    EXPECT_FALSE(user::is_window_enabled(analyser_controls.hStopBtn));
    EXPECT_TRUE(user::is_window_enabled(analyser_controls.hResetBtn));
    EXPECT_NE(step_level_l(5999), kNoStepData);
    EXPECT_EQ(analyser.Term, 5999);

    // Reset and Start at once, before another record came: the next recording starts at step 0
    // and runs, instead of taking the full one's time base and ending at once.
    press(analyser_controls.hResetBtn);
    ASSERT_EQ(analyser.AcqState, 0);
    press(analyser_controls.hStartBtn);
    ASSERT_EQ(analyser.AcqState, 1);
    ASSERT_TRUE(headless::pump_until([] { return step_level_l(0) != kNoStepData || analyser.AcqState != 1; }, 10000));
    EXPECT_EQ(analyser.AcqState, 1);
    EXPECT_NE(step_level_l(0), kNoStepData);
}

// Stop, Reset and Start within one record: the new recording's first record is in step 0.
TEST_F(AnalyserOverPty, StopResetAndStartAtOnceBeginAgainAtStepZero) {
    start({"--time-scale", "20"});
    ASSERT_TRUE(headless::pump_until([] { return analyser.CurStep >= 30; }, 30000));
    press(analyser_controls.hStopBtn);
    press(analyser_controls.hResetBtn);
    press(analyser_controls.hStartBtn);
    ASSERT_EQ(analyser.AcqState, 1);
    ASSERT_EQ(analyser.CurStep, 0);
    ASSERT_TRUE(headless::pump_until([] { return step_level_l(0) != kNoStepData || analyser.CurStep != 0; }, 10000));
    EXPECT_NE(step_level_l(0), kNoStepData);
    EXPECT_EQ(analyser.AcqState, 1);
}

} // namespace
