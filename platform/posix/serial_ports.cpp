// The machine's serial ports for the port map: /dev and sysfs read under KIV1_DEVICE_ROOT, the
// open test (missing, denied with the device's group, busy with the holder from /proc/locks, not
// a terminal) and the entries of the Windows directory's ports folder.
#include "platform/serial_ports.h"

#include "platform/kernel.h"
#include "platform/posix/comm_port_map.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace serial_ports {
namespace {

// An unset or empty variable gives "", which makes on_disk leave paths as they are. With
// /tmp/fake, "/dev/ttyS0" is looked up at /tmp/fake/dev/ttyS0, while messages and results keep the
// system path.
std::string root() {
    const char* r = std::getenv("KIV1_DEVICE_ROOT");
    return r && *r ? std::string(r) : std::string();
}

// A system path ("/dev/ttyUSB0") where this process finds it.
std::string on_disk(const std::string& path) { return root() + path; }

// A file that cannot be opened gives "" just like an empty one, so callers treat "" as unknown.
std::string read_line(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// A directory that cannot be opened gives an empty list, so a machine without by-id names is no
// error. The order is whatever readdir returns; list() sorts.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// "ttyUSB10" after "ttyUSB9": by prefix, then by number.
bool by_number(const std::string& a, const std::string& b) {
    // "ttyUSB10" splits into ("ttyUSB", 10). A name without a trailing number gets -1, which sorts
    // it before the same prefix with 0.
    auto split = [](const std::string& s) {
        size_t i = s.find_last_not_of("0123456789") + 1;
        return std::make_pair(s.substr(0, i), i < s.size() ? std::atol(s.c_str() + i) : -1L);
    };
    return split(a) < split(b);
}

// The node a by-id name leads to, as a /dev path: the link's target taken beside the link, as
// udev makes them ("../../ttyUSB0"); "" when it is no link.
std::string resolve(const std::string& path) {
    char buf[4096];
    // readlink writes no terminating zero, so the length comes from its result.
    const ssize_t got = readlink(on_disk(path).c_str(), buf, sizeof buf - 1);
    if (got <= 0) return std::string();
    const std::filesystem::path target(std::string(buf, size_t(got)));
    if (target.is_absolute()) return target.lexically_normal().string();
    // The target is joined to the path without the device root, and only as text:
    // "/dev/serial/by-id" with "../../ttyUSB0" becomes "/dev/ttyUSB0". list() compares this form
    // with its own /dev names.
    return (std::filesystem::path(path).parent_path() / target).lexically_normal().string();
}

// The USB device above a tty in sysfs: vendor, product and serial number.
std::string usb_description(const std::string& tty) {
    char buf[4096];
    // The sysfs entry is a link, so it is resolved first; cutting names off the unresolved path
    // would climb /sys/class/tty instead of the device tree.
    if (!realpath(on_disk("/sys/class/tty/" + tty + "/device").c_str(), buf)) return std::string();
    std::string dir = buf;
    // Climbs from the tty's own device directory, looking at no more than six levels, until one
    // has idVendor. The text reads like "Maker Product (1234:5678), serial 42", and parts whose
    // files are missing or empty are left out.
    for (int up = 0; up < 6 && dir.size() > 1; ++up) {
        struct stat st{};
        if (stat((dir + "/idVendor").c_str(), &st) == 0) {
            const std::string maker = read_line(dir + "/manufacturer"), product = read_line(dir + "/product");
            const std::string serial = read_line(dir + "/serial");
            std::string text = maker;
            if (!product.empty()) text += (text.empty() ? "" : " ") + product;
            text += (text.empty() ? "(" : " (") + read_line(dir + "/idVendor") + ":" + read_line(dir + "/idProduct") + ")";
            if (!serial.empty()) text += ", serial " + serial;
            return text;
        }
        dir = dir.substr(0, dir.find_last_of('/'));
    }
    return std::string();
}

// A ttyS with a UART behind it: the kernel makes nodes for every possible port and marks the
// empty ones with type 0.
bool has_uart(const std::string& tty) {
    const std::string type = read_line(on_disk("/sys/class/tty/" + tty + "/type"));
    return !type.empty() && type != "0";
}

// The process that holds a flock on the file, from /proc/locks: "process pid (name)", "this
// program" for the running function's own port, "" when unknown.
std::string lock_holder(const struct stat& st) {
    std::ifstream locks(on_disk("/proc/locks"));
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string num, kind, mode, access, pid, id;
        // A line looks like "1: FLOCK ADVISORY WRITE 1234 08:01:5678 0 EOF". A process still
        // waiting for a lock has "->" in the second field, so it is skipped here and not taken for
        // the holder.
        if (!(in >> num >> kind >> mode >> access >> pid >> id) || kind != "FLOCK") continue;
        unsigned maj = 0, min = 0;
        unsigned long ino = 0;
        if (std::sscanf(id.c_str(), "%x:%x:%lu", &maj, &min, &ino) != 3) continue;
        // The kernel lists a lock by inode and by the file system that holds the node, hence
        // st_dev and not the tty's own number in st_rdev.
        if (ino != st.st_ino || maj != major(st.st_dev) || min != minor(st.st_dev)) continue;
        if (pid == std::to_string(getpid())) return "this program";
        const std::string name = read_line(on_disk("/proc/" + pid + "/comm"));
        return "process " + pid + (name.empty() ? "" : " (" + name + ")");
    }
    return std::string();
}

std::string group_of(const struct stat& st) {
    if (const group* g = getgrgid(st.st_gid)) return g->gr_name;
    return std::to_string(st.st_gid);
}

} // namespace

// Tests in order: the node exists, it opens, it answers as a terminal, its lock is free. The
// answer holds only for that moment, since the descriptor and the lock are given up before
// returning.
PortCheck check(const std::string& path) {
    if (path.rfind("rfc2217://", 0) == 0) return {Access::Network, "a network port: tried when a function starts"};
    const std::string file = on_disk(path);
    struct stat st{};
    if (stat(file.c_str(), &st) != 0) return {Access::Missing, path + ": missing (" + std::strerror(errno) + ")"};
    // O_NONBLOCK keeps the open from waiting for a modem's carrier, and O_NOCTTY keeps the port
    // from becoming the controlling terminal.
    const int fd = open(file.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Copied at once, because group_of and the string building below may change errno.
        const int e = errno;
        if (e == EACCES || e == EPERM)
            return {Access::Denied, path + ": permission denied; the device belongs to the group " + group_of(st) +
                                        ": join it (sudo usermod -aG " + group_of(st) + " $USER) and log in again"};
        if (e == EBUSY) return {Access::Busy, path + ": busy (" + std::strerror(e) + ")"};
        // The node was there for stat, but it has gone since or has no device behind it.
        if (e == ENOENT || e == ENXIO || e == ENODEV) return {Access::Missing, path + ": missing (" + std::strerror(e) + ")"};
        return {Access::NotSerial, path + ": cannot be opened (" + std::strerror(e) + ")"};
    }
    PortCheck result{Access::Ready, {}};
    termios t{};
    // Comes before the lock test because flock also succeeds on files that are no terminals.
    if (tcgetattr(fd, &t) != 0) {
        result = {Access::NotSerial, path + ": not a serial device (" + std::strerror(errno) + ")"};
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A flock belongs to one opening of the file, so a port this process has open and locked
        // elsewhere conflicts too; that is when the holder is "this program".
        const std::string holder = lock_holder(st);
        result = {Access::Busy, path + ": busy, in use by " + (holder.empty() ? "another program" : holder)};
    } else {
        flock(fd, LOCK_UN);
    }
    close(fd);
    return result;
}

// By-id names come first, then the plain tty nodes that none of them leads to, so a device with a
// by-id name is not listed again under its /dev name.
std::vector<Candidate> list() {
    std::vector<Candidate> out;
    std::vector<std::string> covered; // nodes a by-id name already stands for
    std::vector<std::string> ids = names_in(on_disk("/dev/serial/by-id"));
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        Candidate c;
        c.path = "/dev/serial/by-id/" + id;
        c.device = resolve(c.path);
        // A by-id entry that is no link is still listed and checked, but has no description and
        // covers no node.
        if (!c.device.empty()) {
            covered.push_back(c.device);
            c.description = usb_description(c.device.substr(c.device.find_last_of('/') + 1));
        }
        c.check = check(c.path);
        out.push_back(c);
    }
    std::vector<std::string> ttys;
    for (const std::string& n : names_in(on_disk("/dev")))
        if (n.rfind("ttyUSB", 0) == 0 || n.rfind("ttyACM", 0) == 0 || (n.rfind("ttyS", 0) == 0 && has_uart(n)))
            ttys.push_back(n);
    // USB adapters, then ACM devices, then built-in ports: ttyS0, ttyACM0, ttyUSB10, ttyUSB9 come
    // out as ttyUSB9, ttyUSB10, ttyACM0, ttyS0.
    auto rank = [](const std::string& n) { return n.rfind("ttyUSB", 0) == 0 ? 0 : n.rfind("ttyACM", 0) == 0 ? 1 : 2; };
    std::sort(ttys.begin(), ttys.end(), [&](const std::string& a, const std::string& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : by_number(a, b);
    });
    for (const std::string& n : ttys) {
        Candidate c;
        c.path = c.device = "/dev/" + n;
        if (std::find(covered.begin(), covered.end(), c.device) != covered.end()) continue;
        c.description = usb_description(n);
        c.check = check(c.path);
        out.push_back(c);
    }
    return out;
}

std::string entry_text(const Candidate& c) {
    std::string text;
    switch (c.check.access) {
    case Access::Ready: text = "[ready]"; break;
    case Access::Missing: text = "[missing]"; break;
    case Access::Denied: text = "[permission denied]"; break;
    case Access::Busy: text = "[busy]"; break;
    case Access::NotSerial: text = "[not a serial device]"; break;
    case Access::Network: text = "[network]"; break;
    }
    text += "  " + c.path;
    if (!c.description.empty()) text += "  " + c.description;
    return text;
}

// Returns "" when COMn has no entry. lstat looks at the link itself, so a mapping to an unplugged
// device is still reported, with the link's text unresolved.
std::string mapping(int n) {
    const std::string entry = kernel::windows_directory() + "/ports/COM" + std::to_string(n);
    struct stat st{};
    if (lstat(entry.c_str(), &st) != 0) return std::string();
    if (S_ISLNK(st.st_mode)) {
        char buf[4096];
        const ssize_t got = readlink(entry.c_str(), buf, sizeof buf - 1);
        if (got > 0) return std::string(buf, size_t(got));
    }
    const std::string path = comm::device_path(n);
    return path == entry ? entry : path;
}

std::string network_target(const std::string& text) {
    std::string t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(0, 1);
    if (t.rfind("rfc2217://", 0) == 0) t = t.substr(10);
    const size_t colon = t.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= t.size()) return std::string();
    const std::string port = t.substr(colon + 1);
    // At most five digits keeps atol in range; 99999 gets past this and is refused by the range
    // test below.
    if (port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5) return std::string();
    const long p = std::atol(port.c_str());
    if (p < 1 || p > 65535) return std::string();
    // A slash before the colon means a device path such as "/dev/x:1", which must stay a link
    // target.
    if (t.substr(0, colon).find_first_of(" \t/") != std::string::npos) return std::string();
    return "rfc2217://" + t;
}

// The new entry is built under a temporary name and renamed into place, so COMn is the old mapping
// or the new one, never a half-written file.
bool set_mapping(int n, const std::string& target, std::string* why) {
    // Reads errno, so it must run before any other call can change it; the argument check sets
    // EINVAL itself for that reason.
    auto fail = [&](const std::string& what) {
        const std::string reason = what + ": " + std::strerror(errno);
        std::fprintf(stderr, "KIV1APP: port map COM%d: %s\n", n, reason.c_str());
        if (why) *why = reason;
        return false;
    };
    if (n < 1 || n > 4 || target.empty()) {
        errno = EINVAL;
        return fail("no port");
    }
    const std::string ports = kernel::windows_directory() + "/ports";
    mkdir(ports.c_str(), 0755); // an existing folder is fine
    const std::string entry = ports + "/COM" + std::to_string(n), temp = entry + ".new";
    // A leftover link here would make symlink fail and fopen write to the link's target.
    unlink(temp.c_str());
    const std::string network = network_target(target);
    if (!network.empty()) {
        // A file naming the network port.
        std::FILE* f = std::fopen(temp.c_str(), "w");
        if (!f) return fail(temp);
        const bool written = std::fprintf(f, "%s\n", network.c_str()) > 0;
        // Buffered text may reach the disk only at fclose, so its result counts too. It is tested
        // first so that the file is closed even when fprintf failed.
        if (std::fclose(f) != 0 || !written) return fail(temp);
    } else if (symlink(target.c_str(), temp.c_str()) != 0) {
        return fail(temp);
    }
    // rename replaces an existing link itself, not the device it points to.
    if (rename(temp.c_str(), entry.c_str()) != 0) {
        const bool r = fail(entry);
        unlink(temp.c_str());
        return r;
    }
    return true;
}

} // namespace serial_ports
