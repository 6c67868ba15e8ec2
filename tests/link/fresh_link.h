// The fixture of the tests that start the link: fresh state, kivunit on a port, a window.
#pragma once

#include "platform/types.h"
#include "tests/link/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace linktest {

// The shell, the settings and the link as at program start, in a fresh Windows directory; the
// port is closed and the platform reset afterwards.
class FreshLink : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A window of its own class with procedure proc, such as one that takes the notifications.
    HWND create_window(const char* class_name, WNDPROC proc);
    // kivunit with the options, serving COMn.
    void start_unit(const std::vector<std::string>& options = {}, int port = 2);

    TempWindir win;
    std::unique_ptr<UnitProcess> unit;
};

} // namespace linktest
