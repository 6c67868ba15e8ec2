// A main window as owner of the setup dialogs, a temporary Windows directory and fresh state.
#pragma once

#include "base/settings.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/shell.h"
#include "tests/system_state.h"
#include "tests/temp_windir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_system_state();
        // Every port points nowhere, so that no test reaches a real serial device.
        for (int n = 1; n <= 4; ++n) windir.map_port(n, windir.path() + "/no-such-device");
        user::WindowClass wc{"KIVTestOwner", 0, &owner_proc, nullptr, 0, nullptr};
        ASSERT_TRUE(user::register_class(wc));
        program.hKIVWnd = user::create_window("KIVTestOwner", "OXA KIV 1", WS_OVERLAPPEDWINDOW, 100, 60, 640, 480, 0);
        ASSERT_NE(program.hKIVWnd, 0);
        program.hArrow = user::load_cursor(IDC_ARROW);
        program.hHour = user::load_cursor(IDC_WAIT);
    }
    void TearDown() override { headless::reset(); }
    static LRESULT owner_proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return user::def_window_proc(hWnd, message, wParam, lParam);
    }
    static std::string text_of(HWND hDlg, uint16_t id) {
        char text[64] = {};
        user::get_dlg_item_text(hDlg, id, text, sizeof text);
        return text;
    }

    TempWindir windir;
};
