// The port map, the link start and the notifications for kivmon.
#include "kivmon/unit_link.h"

#include "base/settings.h"
#include "link/images.h"
#include "link/link.h"
#include "platform/comm.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Connects the serial driver to a program that waits on descriptors. Setup picks the rate and
// port, creates an eventfd and installs a hook that writes to it; a port other than COM1 to COM4
// gets a temporary directory whose ports/COM1 entry names it. Starting then opens the port, boots
// the analyser image and turns notifications on. Setup has to come before the start, and the
// cleanup removes the temporary directory.
constexpr HWND kMonitorWindow = 1; // the notifications' receiver: the hook, not a window
// Nobody watches a meter: the records are taken in groups of eight (0.43 s at 4800 baud), which
// spares the driver's reader and the loop most of their wake-ups.
constexpr int kMonitorThreshold = 8 * 26;
int g_notify_fd = -1;
std::string g_map_dir; // the private windows directory, when one was made

bool notify(HWND, int) {
    const uint64_t one = 1;
    // EAGAIN means the eventfd counter is full; the descriptor is then readable already, so the
    // wake-up is not lost.
    return write(g_notify_fd, &one, sizeof one) == sizeof one || errno == EAGAIN;
}

bool is_com_name(const std::string& port) {
    return port.size() == 4 && strncasecmp(port.c_str(), "COM", 3) == 0 && port[3] >= '1' && port[3] <= '4';
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// What the private map's entry names: a network port as its URL, an entry of a port map that is a
// file naming its device as that device, anything else as the path itself.
std::string map_target(const std::string& port) {
    if (port.rfind("rfc2217://", 0) == 0) return port;
    // A colon marks host:port, unless a leading slash or dot shows a path.
    if (port[0] != '/' && port[0] != '.' && port.find(':') != std::string::npos) return "rfc2217://" + port;
    const std::string path = absolute(port);
    struct stat st{};
    // Only a regular file is read as a map entry; a device node is used by its path.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        char line[PATH_MAX] = {};
        if (FILE* f = std::fopen(path.c_str(), "r")) {
            if (!std::fgets(line, sizeof line, f)) line[0] = 0;
            std::fclose(f);
        }
        std::string named = line;
        while (!named.empty() && std::strchr(" \t\r\n", named.back())) named.pop_back();
        while (!named.empty() && std::strchr(" \t", named.front())) named.erase(0, 1);
        if (named.rfind("rfc2217://", 0) == 0 || (!named.empty() && named[0] == '/')) return named;
        // A bare name is taken relative to the entry's own directory: /x/ports/COM1 holding ttyS0
        // gives /x/ports/ttyS0.
        if (!named.empty()) return path.substr(0, path.rfind('/') + 1) + named;
    }
    return path;
}

} // namespace

bool unit_link_setup(const MonitorOptions& o, std::string* error) {
    std::snprintf(settings.COMBaud, sizeof settings.COMBaud, "%s", o.rate.c_str());
    g_notify_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (g_notify_fd < 0) {
        if (error) *error = std::string("cannot make the notification descriptor: ") + std::strerror(errno);
        return false;
    }
    // The hook writes to g_notify_fd, so the descriptor has to exist first.
    comm::set_receive_hook(notify);
    if (is_com_name(o.port)) {
        std::snprintf(settings.COMPort, sizeof settings.COMPort, "COM%c", o.port[3]);
        return true;
    }
    const char* base = std::getenv("RUNTIME_DIRECTORY");
    if (!base || !*base) base = std::getenv("TMPDIR");
    if (!base || !*base) base = "/tmp";
    std::string dir = std::string(base) + "/kivmon-XXXXXX";
    if (!mkdtemp(dir.data())) {
        if (error) *error = "cannot make a port map in " + std::string(base) + ": " + std::strerror(errno);
        return false;
    }
    // Recorded before anything is created inside, so that a failure below can still be cleaned up.
    g_map_dir = dir;
    const std::string ports = dir + "/ports", entry = ports + "/COM1", target = map_target(o.port) + "\n";
    FILE* f = mkdir(ports.c_str(), 0700) == 0 ? std::fopen(entry.c_str(), "w") : nullptr;
    // fclose is checked as well because buffered text may fail to reach the file only then.
    if (!f || std::fputs(target.c_str(), f) < 0 || std::fclose(f) != 0) {
        // The message is built before the cleanup, whose calls may change errno.
        if (error) *error = "cannot write the port map " + entry + ": " + std::strerror(errno);
        unit_link_cleanup();
        return false;
    }
    setenv("KIV1_WINDIR", dir.c_str(), 1);
    std::snprintf(settings.COMPort, sizeof settings.COMPort, "COM1");
    return true;
}

void unit_link_cleanup() {
    // Empty when no directory was made or it is already removed, so repeated calls do nothing.
    if (g_map_dir.empty()) return;
    unlink((g_map_dir + "/ports/COM1").c_str());
    // rmdir takes only empty directories, hence the order from the inside out.
    rmdir((g_map_dir + "/ports").c_str());
    rmdir(g_map_dir.c_str());
    g_map_dir.clear();
}

int unit_link_notify_fd() { return g_notify_fd; }

void unit_link_acknowledge() {
    uint64_t count;
    // One read resets the counter, so several notifications merge into one; with none pending it
    // returns at once, as the descriptor is non-blocking.
    [[maybe_unused]] ssize_t n = read(g_notify_fd, &count, sizeof count);
}

StartResult unit_link_start() {
    if (!Open_Port()) return StartResult::PortNotAvailable;
    if (!Boot_Tries(kAnalyserLink)) {
        EndComm();
        BootIdle();
        return StartResult::NoAnswer;
    }
    comm::enable_comm_notification(serial_link.idComDev, kMonitorWindow, kMonitorThreshold, -1);
    // The result is dropped on purpose: errors left from the boot should not count as a hang-up
    // later.
    comm::get_comm_error(serial_link.idComDev, nullptr);
    serial_link.RS232activ = 1;
    return StartResult::Up;
}

const char* start_result_text(StartResult r) {
    switch (r) {
    case StartResult::Up: return "up";
    case StartResult::PortNotAvailable: return "port not available";
    default: return "no answer";
    }
}

bool unit_link_open() { return serial_link.idComDev >= 0; }

// The look itself uses up the error state, so act on the first true; a closed port is not queried.
bool unit_link_hung_up() { return serial_link.idComDev >= 0 && (comm::get_comm_error(serial_link.idComDev, nullptr) & comm::CE_IOE); }

void unit_link_close() { EndComm(); }

void unit_link_end() {
    EndComm();
    BootIdle();
}
