// The fixture of the tests that start the link.
#include "tests/link/fresh_link.h"

#include "base/settings.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/shell.h"
#include "tests/system_state.h"

namespace linktest {

void FreshLink::SetUp() {
    reset_system_state();
}

void FreshLink::TearDown() {
    // The link is ended before the headless state is cleared. A derived fixture with its own clock
    // must call this before removing that clock, since ending the link may still use it.
    EndComm();
    headless::reset();
}

HWND FreshLink::create_window(const char* class_name, WNDPROC proc) {
    user::WindowClass wc{class_name, 0, proc, nullptr, RGB(255, 255, 255), nullptr};
    EXPECT_TRUE(user::register_class(wc));
    HWND hWnd = user::create_window(class_name, class_name, WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0);
    EXPECT_NE(hWnd, 0);
    return hWnd;
}

// The unit's link is either an rfc2217 address, stored as text in the port file, or a device path,
// mapped directly.
void FreshLink::start_unit(const std::vector<std::string>& options, int port) {
    unit = std::make_unique<UnitProcess>(win.path(), options);
    ASSERT_TRUE(unit->running());
    if (unit->link().rfind("rfc2217://", 0) == 0) win.map_port_file(port, unit->link());
    else win.map_port(port, unit->link());
}

} // namespace linktest
