// A headless main window whose serial notifications go to one function's receive operation, and
// kivunit on a pty as COM2 with the link started for that function: the fixture of the functions'
// end-to-end tests.
#pragma once

#include "base/program.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "tests/link/test_support.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class FunctionOverPty : public testing::Test {
protected:
    // A fresh system state and the window, client area about width x height, routing the open
    // port's notifications to receive.
    void open_window(void (*receive)(HWND), int16_t width, int16_t height) {
        reset_system_state();
        receiver() = receive;
        user::WindowClass wc{"FunctionPty", 0, proc, nullptr, RGB(192, 192, 192), nullptr};
        ASSERT_TRUE(user::register_class(wc));
        hwnd = user::create_window("FunctionPty", "KIV", WS_OVERLAPPEDWINDOW, 0, 0, width, height, 0);
        ASSERT_NE(hwnd, 0);
        program.hKIVWnd = hwnd;
    }
    void TearDown() override {
        EndComm();
        headless::reset();
    }
    // kivunit with the options as COM2 and the link started as for function.
    void start_unit(const std::vector<std::string>& options, uint16_t function) {
        unit = std::make_unique<linktest::UnitProcess>(win.path(), options);
        ASSERT_TRUE(unit->running());
        win.map_port(2, unit->link());
        program.functsel = function;
        ASSERT_EQ(StartLink(hwnd, function_link(program.functsel)), 0);
        ASSERT_EQ(serial_link.RS232activ, 1);
    }
    // How often the text was drawn on the window.
    size_t count(const std::string& text) {
        const std::vector<std::string> t = headless::texts(hwnd);
        return size_t(std::count(t.begin(), t.end(), text));
    }

    linktest::TempWindir win;
    std::unique_ptr<linktest::UnitProcess> unit;
    HWND hwnd = 0;

private:
    static void (*&receiver())(HWND) {
        static void (*r)(HWND) = nullptr;
        return r;
    }
    static LRESULT proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_COMMNOTIFY && LOWORD(uint32_t(l)) == CN_RECEIVE && serial_link.idComDev >= 0 &&
            w == WPARAM(serial_link.idComDev) && receiver()) {
            receiver()(h);
            return 0;
        }
        return user::def_window_proc(h, m, w, l);
    }
};
