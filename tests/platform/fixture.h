// A headless window whose procedure a test supplies, reset before every test.
#pragma once

#include "platform/gdi.h"
#include "platform/headless/headless.h"
#include "platform/user.h"

#include <functional>
#include <gtest/gtest.h>

namespace fixture {

using Proc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
// The one procedure slot, shared by the fixture and test_proc. A window class takes a plain
// function, which cannot capture a test's locals, so test_proc looks here on each message and
// falls back to the default handling while the slot is empty.
inline Proc& proc() {
    static Proc p;
    return p;
}
inline LRESULT test_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (proc()) return proc()(h, m, w, l);
    return user::def_window_proc(h, m, w, l);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        // Emptied before the window is created, so messages sent during creation get the default
        // handling.
        proc() = nullptr;
        user::WindowClass wc{"TestClass", CS_HREDRAW | CS_VREDRAW, test_proc, nullptr, RGB(192, 192, 192), menu()};
        ASSERT_TRUE(user::register_class(wc));
        hwnd = user::create_window("TestClass", "Test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, 0);
        ASSERT_NE(hwnd, 0);
    }
    void TearDown() override {
        headless::reset();
        proc() = nullptr;
    }
    // Called from SetUp, after construction, so a derived fixture's override takes effect.
    virtual const char* menu() { return nullptr; }
    HWND hwnd = 0;
};

} // namespace fixture
