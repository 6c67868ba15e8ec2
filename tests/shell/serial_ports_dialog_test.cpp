// Tools > Serial Ports against a faked /dev and /sys: the COM port's entry and its state, the
// machine's ports listed with why they cannot be opened, OK writing the chosen entry of the port
// map (a device or a network port), a bad network port refused, Cancel changing nothing.
#include "platform/serial_ports.h"
#include "resources/kiv1_ids.h"
#include "tests/shell/shell_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Every test starts the shell, registers a script for the SERIALPORTS dialog and then sends the
// menu command that opens it. The script must be registered first because it does the picking,
// typing and pressing; the results it stores in locals are checked once the command has returned.
// The fixture builds its device tree inside the temporary Windows directory, and KIV1_DEVICE_ROOT
// points the program there.
class SerialPortsDialog : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        root = windir.path() + "/root";
        fs::create_directories(root + "/dev/serial/by-id");
        std::ofstream(root + "/dev/ttyUSB0");
        std::ofstream(root + "/dev/ttyACM0");
        // The target is relative to by-id, so two levels up lead to ttyUSB0. The list then shows
        // that device once, under its by-id name.
        fs::create_symlink("../../ttyUSB0", root + "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
        setenv("KIV1_DEVICE_ROOT", root.c_str(), 1);
        fs::remove(windir.path() + "/ports/COM2");
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a variable left set would reach later
        // tests.
        unsetenv("KIV1_DEVICE_ROOT");
        ShellTest::TearDown();
    }
    std::string entry(int n) { return windir.path() + "/ports/COM" + std::to_string(n); }
    std::string root;
};

TEST_F(SerialPortsDialog, ListsThePortsAndWritesTheChosenOne) {
    HWND h = start();
    std::vector<std::string> listed;
    std::string now, state;
    headless::script_dialog("SERIALPORTS", [&](HWND d) {
        char buf[512];
        user::get_dlg_item_text(d, IDC_SP_NOW, buf, sizeof buf);
        now = buf;
        user::get_dlg_item_text(d, IDC_SP_NOWSTATE, buf, sizeof buf);
        state = buf;
        listed = headless::list_entries(d, IDC_SP_LIST);
        headless::pick(d, IDC_SP_LIST, 0);
        headless::press(d, IDOK);
    });
    headless::command(h, IDM_SERIALPORTS);
    ASSERT_EQ(headless::dialogs().size(), 2u); // the About box at the start, then this one
    EXPECT_EQ(headless::dialogs()[1].result, 1);
    EXPECT_EQ(now, "/dev/ttyS1 (no entry: the standard port)"); // COM2 is the default port
    EXPECT_EQ(state, "/dev/ttyS1: missing (No such file or directory)");
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "[not a serial device]  /dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0",
                          "[not a serial device]  /dev/ttyACM0"}));
    // The link is read, not followed: its target is the path as listed, without the fake root in
    // front.
    EXPECT_EQ(fs::read_symlink(entry(2)), "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
}

TEST_F(SerialPortsDialog, ANetworkPortForAnotherComPort) {
    HWND h = start();
    headless::script_dialog("SERIALPORTS", [&](HWND d) {
        headless::pick(d, IDC_SP_PORT, 2); // COM3
        headless::type(d, IDC_SP_NET, "ser2net:3001");
        headless::press(d, IDOK);
    });
    headless::command(h, IDM_SERIALPORTS);
    // A network port is kept as a text file holding one URL line, where a device is a symbolic
    // link.
    std::ifstream in(entry(3));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "rfc2217://ser2net:3001");
    EXPECT_FALSE(fs::exists(entry(2)));
}

TEST_F(SerialPortsDialog, ABadNetworkPortIsRefusedAndCancelChangesNothing) {
    HWND h = start();
    bool open_after = false;
    headless::script_dialog("SERIALPORTS", [&](HWND d) {
        headless::type(d, IDC_SP_NET, "ser2net");
        headless::press(d, IDOK);
        open_after = headless::dialog_open(d);
        // A valid choice replaces the refused one, so that Cancel has something to discard.
        headless::pick(d, IDC_SP_LIST, 1);
        headless::type(d, IDC_SP_NET, "");
        headless::press(d, IDCANCEL);
    });
    headless::command(h, IDM_SERIALPORTS);
    EXPECT_TRUE(open_after);
    ASSERT_FALSE(headless::message_boxes().empty());
    EXPECT_EQ(headless::message_boxes().back().text, "Network port: give it as host:port (an RFC 2217 server).");
    EXPECT_FALSE(fs::exists(entry(2)));
    // exists() follows links and is false for a dangling one, so a written link needs this second
    // check.
    EXPECT_FALSE(fs::is_symlink(entry(2)));
}

} // namespace
