// A main window for the meter tests, with the module state reset and the recorder's helpers.
#pragma once

#include "base/settings.h"
#include "link/link.h"
#include "meters/level_peak.h"
#include "meters/level_rms.h"
#include "base/meter_display.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/shell.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Gives a meter test a shown window whose drawing is recorded, and reads the recording back
// through texts and ops. SetUp resets the shared state before it stores the new window in the
// global program, so a derived fixture with its own SetUp must call this one first.
class MeterWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_system_state();
        user::register_class({"KIVTest", CS_HREDRAW | CS_VREDRAW, proc, nullptr, RGB(192, 192, 192), nullptr});
        hWnd = user::create_window("KIVTest", "test", WS_OVERLAPPEDWINDOW, 0, 0, 900, 500, 0);
        // The recording is not cleared afterwards, so anything drawn while the window was shown is
        // still in it when the test body starts.
        user::show_window(hWnd, SW_SHOWNORMAL);
        program.hKIVWnd = hWnd;
    }

    std::vector<std::string> texts() const { return headless::texts(hWnd); }
    std::vector<headless::DrawOp> ops(headless::DrawOp::Kind kind) const {
        std::vector<headless::DrawOp> v;
        for (const headless::DrawOp& op : headless::draw_ops(hWnd))
            if (op.kind == kind) v.push_back(op);
        return v;
    }

    HWND hWnd = 0;

  private:
    static LRESULT proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return user::def_window_proc(hWnd, message, wParam, lParam);
    }
};
