// A main window started on the headless platform with a fresh Windows directory.
#pragma once

#include "analyser/analyser.h"
#include "base/file_state.h"
#include "base/settings.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/shell.h"
#include "tests/system_state.h"
#include "tests/temp_windir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_system_state();
        analyser_controls = AnalyserControls{};
        // The ports lead nowhere, so the idle program of the start and the exit reaches no device.
        for (int n = 1; n <= 4; ++n) windir.map_port_file(n, windir.path() + "/no-such-tty\n");
        // The reset pulse, the download waits and the demo start's 2 s pass at once.
        headless::use_fake_clock(1000);
    }
    void TearDown() override { headless::reset(); }

    // Registers the class, creates the window and lets the first paint run the start-up (the
    // About box is answered by its script or cancelled).
    HWND start() {
        EXPECT_EQ(InitApplication(1), 1);
        EXPECT_EQ(InitInstance(1, SW_SHOWNORMAL), 1);
        headless::pump();
        return program.hKIVWnd;
    }

    // Later function starts run in demo mode, as after the user has accepted it once.
    void demo() { program.DemoMode = 1; }

    TempWindir windir;
};
