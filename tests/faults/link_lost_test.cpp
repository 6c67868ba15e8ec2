// The unit goes silent, resets itself or its port hangs up while a function runs: the program
// goes on taking messages without spinning, the watchdog's restart finds the unit again, and a
// running analyser recording is stopped with its warning, keeping every step recorded so far.
#include "analyser/analyser.h"
#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "analyser/erl_format.h"
#include "document/file_commands.h"
#include "base/file_state.h"
#include "base/program.h"
#include "base/settings.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "tests/faults/fault_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace faults;

namespace {

struct LinkFault {
    const char* what;
    const char* command;
    const char* event;  // the unit's event when the fault begins
    bool comes_back;    // the unit sends records again after the restart's boot
};
const LinkFault kLinkFaults[] = {
    {"the unit goes silent", "pause 100000", "pause", false},
    {"the unit resets itself", "reset-self", "reset-self", true},
    {"the port hangs up, a fresh one after 2 s", "hangup 2", "hangup", true},
};

class LinkLost : public FaultRun {
protected:
    // The watchdog's 255th tick without a record restarts the link; the hang-up's fresh pty must be
    // there first, or the restart would find no port.
    void restart_after(const LinkFault& f) {
        if (std::string(f.command).rfind("hangup", 0) == 0) {
            ASSERT_TRUE(headless::pump_until([this] { return count("back") > 0; }, 30000));
        }
        const size_t boots = count("boot");
        watchdog_until([this, boots] { return count("boot") > boots && !headless::message_boxes().empty(); });
        ASSERT_GT(count("boot"), boots) << "no restart";
    }
    // Whether the unit's last boot was of the program.
    bool restart_booted(const char* program) {
        const auto& e = events();
        for (size_t i = e.size(); i-- > 0;)
            if (e[i].at("ev") == "boot") return e[i].count("program") && e[i].at("program") == program;
        return false;
    }
};

TEST_F(LinkLost, ARunningRecordingIsStoppedWithItsWarningAndKeepsItsSteps) {
    for (const LinkFault& f : kLinkFaults) {
        SCOPED_TRACE(f.what);
        // At 20 times real time a step passes every 50 ms.
        run(kAnalyser, {"--time-scale", "20"});
        settings.SafeMode = 0;
        ASSERT_TRUE(headless::pump_until([] { return analyser_rx.lampct > 0 || analyser_rx.timebase > 0; }, 30000));
        Ctl_Analyser(analyser_controls.hStartBtn, WM_COMMAND, 0, MAKELPARAM(analyser_controls.hStartBtn, 0));
        ASSERT_EQ(analyser.AcqState, 1);
        ASSERT_TRUE(headless::pump_until([] { return analyser.CurStep >= 10; }, 60000));

        ReaderWakeups wakeups;
        fault(f.command);
        ASSERT_TRUE(headless::pump_until([&] { return count(f.event) > 0; }, 30000));
        // The steps before the one in progress are complete: records still on their way can only
        // add to that one or to later ones.
        const uint16_t complete = analyser.CurStep;
        static AnalyserState kept;
        kept = analyser;
        EXPECT_LE(wakeups.seen(), wakeups.allowed());

        headless::answer_message_boxes({IDOK});
        restart_after(f);
        ASSERT_EQ(headless::message_boxes().size(), 1u);
        const headless::ShownMessageBox& box = headless::message_boxes()[0];
        EXPECT_EQ(box.text, "DSP Communication Failure.\nData Acquisition Stopped!");
        EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(program.functsel, FUNC_ANALYSER);
        EXPECT_EQ(serial_link.RS232activ, 1);
        EXPECT_TRUE(restart_booted("analyser"));
        EXPECT_EQ(analyser.AcqState, 2);
        EXPECT_FALSE(user::is_window_enabled(analyser_controls.hStartBtn));
        EXPECT_FALSE(user::is_window_enabled(analyser_controls.hStopBtn));
        EXPECT_TRUE(user::is_window_enabled(analyser_controls.hResetBtn));
        EXPECT_FALSE(user::menu_item_state(hwnd, IDM_SAVEAS).grayed);

        // The steps recorded before the fault are as they were, and they are saved.
        EXPECT_EQ(std::memcmp(analyser.StepBuffer, kept.StepBuffer, size_t(complete) * kStepEntryBytes), 0);
        EXPECT_NE(step_level_l(complete - 1), kNoStepData);
        const std::string file = win.path() + "/lost";
        headless::choose_file(file);
        ASSERT_EQ(FileSave(hwnd, 1), 1);
        EXPECT_EQ(files.ErlNotSaved, 0);
        const std::string bytes = linktest::TempWindir::read_file(file + ".ERL");
        size_t pos = 0;
        ByteSource source = bytes_source(bytes, &pos);
        ASSERT_TRUE(Read_ErlHeader(source).terminated);
        static uint8_t saved[kStepBufferBytes];
        std::memset(saved, 0xEE, sizeof saved);
        const ErlBodyRead body = Read_ErlBody(source, saved);
        EXPECT_GE(body.entries, int(complete));
        EXPECT_EQ(std::memcmp(saved, kept.StepBuffer, size_t(complete) * kStepEntryBytes), 0);

        if (f.comes_back) {
            clear_drawn();
            EXPECT_TRUE(headless::pump_until([] { return analyser_rx.lampct > 0; }, 30000)) << "no records after the restart";
        }
        next_case();
    }
}

// A hang-up (over a pty, and of a network port) or a reset of the unit's own while each function
// runs: nothing more is received, the reader does not spin on a dead port, and once the unit is
// back the watchdog's restart boots it again and the records are drawn again.
class UnitBack : public LinkLost {
protected:
    // back: the unit's event once it can be found again.
    void each_function(const std::vector<std::string>& options, const char* command, const char* back) {
        for (const FunctionCase* fc : {&kRms, &kPeak, &kChStatus, &kAnalyser, &kModifier}) {
            SCOPED_TRACE(fc->name);
            run(*fc, options);
            ReaderWakeups wakeups;
            fault(command);
            ASSERT_TRUE(headless::pump_until([&] { return count(back) > 0; }, 30000));
            EXPECT_LE(wakeups.seen(), wakeups.allowed());
            EXPECT_EQ(program.functsel, fc->functsel); // nothing noticed before the watchdog
            const size_t boots = count("boot");
            watchdog_until([this, boots] { return count("boot") > boots; });
            ASSERT_GT(count("boot"), boots) << "no restart";
            EXPECT_TRUE(restart_booted(fc->program));
            EXPECT_EQ(program.functsel, fc->functsel);
            EXPECT_EQ(serial_link.RS232activ, 1);
            EXPECT_TRUE(headless::message_boxes().empty());
            clear_drawn();
            EXPECT_TRUE(headless::pump_until([this] { return drawn(); }, 30000)) << "no records after the restart";
            next_case();
        }
    }
};

TEST_F(UnitBack, AfterThePtyHungUp) { each_function({}, "hangup 2", "back"); }
TEST_F(UnitBack, AfterTheNetworkPortHungUp) { each_function({"--listen", "tcp:0"}, "hangup 2", "back"); }
TEST_F(UnitBack, AfterAResetOfItsOwn) { each_function({}, "reset-self", "reset-self"); }

} // namespace
