// The port map of the serial driver: entries in the Windows directory's ports folder.
#include "platform/posix/comm_port_map.h"

#include "platform/kernel.h"
#include "platform/posix/comm_net.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace comm {
namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

} // namespace

int port_number(const char* name) {
    if (!name || strncasecmp(name, "COM", 3) != 0) return 0;
    // The tests run left to right and stop at the terminating zero, so a short name such as "COM"
    // is never read past its end.
    if (name[3] < '1' || name[3] > '4') return 0;
    if (name[4] != 0 && !(name[4] == ':' && name[5] == 0)) return 0;
    return name[3] - '0';
}

std::string device_path(int n) {
    std::string ports = kernel::windows_directory() + "/ports";
    std::string entry = ports + "/COM" + std::to_string(n);
    struct stat st{};
    // lstat sees the link itself: a dangling symlink still counts as an entry and is returned
    // below, so opening it fails instead of falling back to another device. COM1 without an entry
    // gives /dev/ttyS0.
    if (lstat(entry.c_str(), &st) != 0) return "/dev/ttyS" + std::to_string(n - 1);
    // stat follows links, so a symlink to a regular file is read as a map file too.
    if (stat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        int fd = open(entry.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::string();
        char buf[PATH_MAX];
        ssize_t got = read(fd, buf, sizeof buf - 1);
        close(fd);
        if (got <= 0) return std::string();
        std::string line(buf, size_t(got));
        // Without a newline, find gives npos and substr keeps the whole text; trim also drops a
        // carriage return.
        line = trim(line.substr(0, line.find('\n')));
        if (line.empty()) return std::string();
        return line[0] == '/' || net::is_url(line) ? line : ports + "/" + line;
    }
    return entry; // a symlink (or device node) opened through the entry itself
}

} // namespace comm
