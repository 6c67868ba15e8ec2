// The analyser's window over kivunit on a pty: the link started as for function 4, the receive
// operation recording, and the recording started as the user starts it.
#pragma once

#include "analyser/analyser.h"
#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "base/settings.h"
#include "shell/functions.h"
#include "tests/function_pty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AnalyserPty : public FunctionOverPty {
protected:
    void SetUp() override {
        open_window(Rec_Analyser, 1016, 700);
        settings.SafeMode = 0;
    }
    void TearDown() override {
        Stop_Analyser(hwnd);
        FunctionOverPty::TearDown();
    }
    // kivunit with the options as COM2, the analyser started and painted, and Start pressed once
    // the first idle records have set the time base.
    void start_recording(const std::vector<std::string>& options) {
        start_unit(options, FUNC_ANALYSER);
        Start_Analyser(hwnd);
        Paint_Analyser(hwnd);
        ASSERT_TRUE(headless::pump_until([] { return analyser_rx.lampct > 0 || analyser_rx.timebase > 0; }, 10000));
        press(analyser_controls.hStartBtn);
    }
    void press(HWND button) { Ctl_Analyser(button, WM_COMMAND, 0, MAKELPARAM(button, 0)); }
};
