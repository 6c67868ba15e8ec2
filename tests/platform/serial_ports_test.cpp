// The serial port map's view of the machine, on a faked /dev, /sys and /proc under
// KIV1_DEVICE_ROOT: by-id names with their USB descriptions, the other ports in order, ttyS without
// a UART left out, and why a port cannot be opened: missing, not a serial device, busy (with the
// holder), permission denied (with the device's group); the entries ports/COMn it writes.
#include "platform/serial_ports.h"

#include <gtest/gtest.h>

#include <grp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace serial_ports;

namespace {

// Builds a small device tree in a temporary directory. The helpers take paths as the program names
// them: "/dev/ttyUSB0" is created as root + "/dev/ttyUSB0", while the results of list and check
// are expected without the root.
class SerialPorts : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kiv1-devroot-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // mkdtemp makes the directory 0700. It is opened to 0755 because the permission test's
        // child, running as another user, must still be able to pass through it to the device.
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        setenv("KIV1_DEVICE_ROOT", root.c_str(), 1);
        // The port entries go below the temporary root too, so the user's own COM mappings are not
        // touched.
        setenv("KIV1_WINDIR", (root + "/windir").c_str(), 1);
        fs::create_directories(root + "/windir");
    }
    void TearDown() override {
        unsetenv("KIV1_DEVICE_ROOT");
        unsetenv("KIV1_WINDIR");
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
        // Removes the symlinks themselves, not what they point to, so the real terminal behind a
        // link is left alone.
        fs::remove_all(root);
    }
    // Truncates a file that is already there, which lets a test rewrite /proc/locks between two
    // checks.
    void file(const std::string& path, const std::string& text = "") {
        fs::create_directories(fs::path(root + path).parent_path());
        std::ofstream(root + path) << text;
    }
    // The target is stored as given, without the root: a relative one stays inside the faked tree,
    // an absolute one leaves it. create_symlink throws if the path already exists.
    void link(const std::string& path, const std::string& target) {
        fs::create_directories(fs::path(root + path).parent_path());
        fs::create_symlink(target, root + path);
    }
    // A USB serial adapter as sysfs shows one: the device with its strings, its interface, the
    // port, and the tty class entry pointing at the port.
    void usb_adapter(const std::string& tty, const std::string& usb, const std::string& maker,
                     const std::string& product, const std::string& serial) {
        const std::string dev = "/sys/devices/pci0000:00/0000:00:14.0/usb1/" + usb;
        file(dev + "/idVendor", "0403\n");
        file(dev + "/idProduct", "6001\n");
        file(dev + "/manufacturer", maker + "\n");
        file(dev + "/product", product + "\n");
        // An empty serial leaves the file out, as for an adapter that has no serial number.
        if (!serial.empty()) file(dev + "/serial", serial + "\n");
        file(dev + "/" + usb + ":1.0/" + tty + "/tty/" + tty + "/dev", "188:0\n");
        // Two levels up from /sys/class/tty is /sys, so the link resolves inside the faked tree
        // wherever the root lies.
        link("/sys/class/tty/" + tty, "../../devices/pci0000:00/0000:00:14.0/usb1/" + usb + "/" + usb + ":1.0/" + tty +
                                          "/tty/" + tty);
        // Three levels up from the tty entry is the interface directory, so "device" leads to the
        // port directory. The USB device with idVendor and the strings is two levels above that.
        link("/sys/devices/pci0000:00/0000:00:14.0/usb1/" + usb + "/" + usb + ":1.0/" + tty + "/tty/" + tty + "/device",
             "../../../" + tty);
    }
    // A real terminal at the faked path (a pty's slave).
    void terminal(const std::string& path) {
        // Both ends stay open until TearDown, as the terminal lives only while its master does.
        // There is one pair of descriptors, so a test can call this only once.
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        // The link is absolute and leads out of the faked tree to the real pty device, because a
        // plain file could not pass as a terminal.
        link(path, ttyname(slave));
    }

    std::string root;
    int master = -1, slave = -1;
};

TEST_F(SerialPorts, ListsByIdNamesFirstWithTheirUsbDescription) {
    usb_adapter("ttyUSB0", "1-1", "FTDI", "FT232R USB UART", "A1B2C3D4");
    usb_adapter("ttyUSB1", "1-2", "Prolific", "USB-Serial", "");
    file("/dev/ttyUSB0");
    file("/dev/ttyUSB1");
    file("/dev/ttyUSB10");
    file("/dev/ttyACM0");
    link("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0", "../../ttyUSB0");
    // Only ttyS0 is expected in the list: ttyS1 gets type 0 below, and ttyS2 and ttyS3 get no type
    // file at all.
    for (int n = 0; n < 4; ++n) file("/dev/ttyS" + std::to_string(n));
    file("/sys/class/tty/ttyS0/type", "4\n"); // a 16550A
    file("/sys/class/tty/ttyS1/type", "0\n"); // no UART behind it
    // A virtual console, which must not be listed as a serial port.
    file("/dev/tty0");

    const std::vector<Candidate> ports = list();
    std::vector<std::string> paths;
    for (const Candidate& c : ports) paths.push_back(c.path);
    // ttyUSB0 appears once, under its by-id name. ttyUSB10 has no entry in /sys and is still
    // listed, with an empty description.
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0",
                                               "/dev/ttyUSB1", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyS0"}));
    // Stops the test here if the count is wrong, since the lines below index the vector.
    ASSERT_EQ(ports.size(), 5u);
    EXPECT_EQ(ports[0].device, "/dev/ttyUSB0");
    EXPECT_EQ(ports[0].description, "FTDI FT232R USB UART (0403:6001), serial A1B2C3D4");
    EXPECT_EQ(ports[1].description, "Prolific USB-Serial (0403:6001)");
    EXPECT_EQ(ports[2].description, "");
    // Plain files are no terminals.
    EXPECT_EQ(ports[0].check.access, Access::NotSerial);
    EXPECT_EQ(entry_text(ports[1]), "[not a serial device]  /dev/ttyUSB1  Prolific USB-Serial (0403:6001)");
}

TEST_F(SerialPorts, TellsWhyAPortCannotBeOpened) {
    file("/dev/ttyUSB3");
    terminal("/dev/ttyUSB0");
    EXPECT_EQ(check("/dev/ttyUSB0").access, Access::Ready);
    EXPECT_EQ(check("/dev/ttyUSB0").why, "");

    const PortCheck missing = check("/dev/ttyUSB7");
    EXPECT_EQ(missing.access, Access::Missing);
    EXPECT_EQ(missing.why, "/dev/ttyUSB7: missing (No such file or directory)");
    link("/dev/serial/by-id/usb-gone", "../../ttyUSB9"); // unplugged: the name dangles
    EXPECT_EQ(check("/dev/serial/by-id/usb-gone").access, Access::Missing);

    const PortCheck plain = check("/dev/ttyUSB3");
    EXPECT_EQ(plain.access, Access::NotSerial);
    EXPECT_NE(plain.why.find("not a serial device"), std::string::npos) << plain.why;

    // Busy: another program holds its lock; /proc/locks names the holder.
    const int other = open(ttyname(slave), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    struct stat st{};
    ASSERT_EQ(stat(ttyname(slave), &st), 0);
    char line[200];
    // /proc/locks identifies a file by its device's major and minor number in hex and its inode in
    // decimal, so the line must carry the numbers of the real pty, not of the link.
    std::snprintf(line, sizeof line, "1: FLOCK  ADVISORY  WRITE 4242 %02x:%02x:%lu 0 EOF\n", major(st.st_dev),
                  minor(st.st_dev), (unsigned long)st.st_ino);
    // The line of process 77 is for another file and comes first; the holder has to be found by
    // matching the file, not by taking the first line.
    file("/proc/locks", std::string("2: POSIX  ADVISORY  WRITE 77 00:19:1 0 EOF\n") + line);
    file("/proc/4242/comm", "minicom\n");
    const PortCheck busy = check("/dev/ttyUSB0");
    EXPECT_EQ(busy.access, Access::Busy);
    EXPECT_EQ(busy.why, "/dev/ttyUSB0: busy, in use by process 4242 (minicom)");
    std::snprintf(line, sizeof line, "1: FLOCK  ADVISORY  WRITE %d %02x:%02x:%lu 0 EOF\n", int(getpid()),
                  major(st.st_dev), minor(st.st_dev), (unsigned long)st.st_ino);
    file("/proc/locks", line);
    EXPECT_EQ(check("/dev/ttyUSB0").why, "/dev/ttyUSB0: busy, in use by this program");
    // The lock is still held but no longer listed: the port stays busy, and only the holder's name
    // is lost.
    file("/proc/locks", "");
    EXPECT_EQ(check("/dev/ttyUSB0").why, "/dev/ttyUSB0: busy, in use by another program");
    // Closing the only descriptor of that open releases the lock; the fixture's own slave
    // descriptor never held it.
    close(other);
    EXPECT_EQ(check("/dev/ttyUSB0").access, Access::Ready);

    EXPECT_EQ(check("rfc2217://127.0.0.1:2000").access, Access::Network);
}

// Denied: a user outside the device's group (a child that gives up root, when the test runs as
// root, since root opens everything).
TEST_F(SerialPorts, PermissionDeniedNamesTheDevicesGroup) {
    file("/dev/ttyUSB2");
    ASSERT_EQ(chmod((root + "/dev/ttyUSB2").c_str(), 0660), 0);
    if (getuid() == 0) {
        ASSERT_EQ(chown((root + "/dev/ttyUSB2").c_str(), 0, 20), 0); // dialout on Debian
    }
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Root cannot be taken back once given up, so this happens in a child and the result returns
    // through a pipe.
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // The group goes first, because after setuid the process may no longer change it. Exit
        // code 2 tells the parent that this step failed.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        const PortCheck c = check("/dev/ttyUSB2");
        const std::string text = std::to_string(int(c.access)) + "|" + c.why;
        [[maybe_unused]] ssize_t n = write(out[1], text.data(), text.size());
        // _exit skips the exit handlers and the flushing of output buffers copied from the parent,
        // which could otherwise print twice.
        _exit(0);
    }
    // The parent's copy of the write end must be closed, or the read loop below would never see
    // the end of the data.
    close(out[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not give up root";
    struct stat st{};
    stat((root + "/dev/ttyUSB2").c_str(), &st);
    // The expected name comes from this machine's group database, or is the bare number if the
    // group has no entry, so the test does not depend on what group 20 is called.
    const group* g = getgrgid(st.st_gid);
    const std::string name = g ? g->gr_name : std::to_string(st.st_gid);
    EXPECT_EQ(got, std::to_string(int(Access::Denied)) + "|/dev/ttyUSB2: permission denied; the device belongs to the group " +
                       name + ": join it (sudo usermod -aG " + name + " $USER) and log in again");
}

// A device becomes a symlink and a network target a text file with one line; mapping reads both
// back.
TEST_F(SerialPorts, WritesTheEntriesTheDriverReads) {
    EXPECT_EQ(mapping(1), "");
    std::string why;
    ASSERT_TRUE(set_mapping(1, "/dev/serial/by-id/usb-FTDI_X", &why)) << why;
    // The device does not exist in the faked tree: an entry can be made for an adapter that is not
    // plugged in.
    EXPECT_EQ(fs::read_symlink(root + "/windir/ports/COM1"), "/dev/serial/by-id/usb-FTDI_X");
    EXPECT_EQ(mapping(1), "/dev/serial/by-id/usb-FTDI_X");
    // Again, over the old entry.
    ASSERT_TRUE(set_mapping(1, "/dev/ttyUSB1", &why)) << why;
    EXPECT_EQ(mapping(1), "/dev/ttyUSB1");
    ASSERT_TRUE(set_mapping(2, "ser2net.studio:3001", &why)) << why;
    std::ifstream in(root + "/windir/ports/COM2");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "rfc2217://ser2net.studio:3001");
    EXPECT_EQ(mapping(2), "rfc2217://ser2net.studio:3001");
    EXPECT_FALSE(set_mapping(5, "/dev/ttyUSB0", &why));
    // Replacing COM1 must leave no half-made entry beside it.
    EXPECT_FALSE(fs::exists(root + "/windir/ports/COM1.new"));
}

// An accepted text comes back trimmed and with the prefix, which is not added twice. Refused ones
// give "": a missing host or port, a port with other characters than digits, or one outside 1 to
// 65535, such as 0 and 65536.
TEST(SerialPortNames, NetworkTargets) {
    struct Case {
        const char* text;
        const char* target;
    } cases[] = {
        {"host:2000", "rfc2217://host:2000"},       {" 10.0.0.5:7000 ", "rfc2217://10.0.0.5:7000"},
        {"rfc2217://a.b:1", "rfc2217://a.b:1"},      {"host", ""},
        {"host:", ""},                                {":2000", ""},
        {"host:65536", ""},                           {"host:0", ""},
        {"host:20x0", ""},                            {"/dev/ttyUSB0", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(network_target(c.text), c.target) << c.text;
}

} // namespace
