// The pty: opened raw at 9600 8N1 until the program sets its mode; the line read back by tcgetattr.
#include "unit/pty.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace unit {
namespace {

uint32_t baud_of(speed_t s) {
    switch (s) {
    case B0: return 0;
    case B50: return 50;
    case B75: return 75;
    case B110: return 110;
    case B134: return 134;
    case B150: return 150;
    case B200: return 200;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B1800: return 1800;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 1; // a rate the unit cannot take
    }
}

} // namespace

Pty::~Pty() {
    remove_link();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

bool Pty::open(std::string& error) {
    line_changed_ = true;
    polling_ = false;
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = std::string("cannot open a pty: ") + strerror(errno);
        return false;
    }
    char name[PATH_MAX];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        error = std::string("no pty slave name: ") + strerror(errno);
        return false;
    }
    slave_path_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        error = std::string("cannot open ") + name + ": " + strerror(errno);
        return false;
    }
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(slave_, TCSANOW, &t);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    int on = 1;
    if (ioctl(master_, TIOCPKT, &on) != 0) {
        error = std::string("no packet mode on the pty: ") + strerror(errno);
        return false;
    }
    arm_line_reports();
    return true;
}

// EXTPROC makes every tcsetattr on the slave send a TIOCPKT_IOCTL packet. It is set once, before
// any program has the slave open; a program that writes its own local modes clears it, and then
// the settings are polled: setting it again would write the slave's settings back over the
// program's own (a read-modify-write that races with its next change).
void Pty::arm_line_reports() {
    termios t{};
    if (tcgetattr(slave_, &t) != 0 || (t.c_lflag & EXTPROC)) return;
    t.c_lflag |= EXTPROC;
    tcsetattr(slave_, TCSANOW, &t);
}

void Pty::hang_up() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    slave_ = master_ = -1;
    line_changed_ = false;
    polling_ = false;
}

bool Pty::come_back(std::string& error) {
    if (master_ >= 0) return true;
    const std::string link = link_;
    link_.clear();
    return open(error) && (link.empty() || make_link(link, error));
}

namespace {

double monotonic_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace

double Pty::change_due() const {
    if (!polling_) return -1;
    return monotonic_seconds() - busy_at_ < kBusySeconds ? kPollSeconds : kQuietPollSeconds;
}

bool Pty::take_line_change() {
    if (polling_) return true;
    bool changed = line_changed_;
    line_changed_ = false;
    return changed;
}

bool Pty::make_link(const std::string& path, std::string& error) {
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = path + " exists and is not a symlink; not replaced";
            return false;
        }
        unlink(path.c_str());
    }
    if (symlink(slave_path_.c_str(), path.c_str()) != 0) {
        error = "cannot link " + path + ": " + strerror(errno);
        return false;
    }
    link_ = path;
    return true;
}

void Pty::remove_link() {
    if (link_.empty()) return;
    char target[PATH_MAX];
    ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, size_t(n)) == slave_path_) unlink(link_.c_str());
    link_.clear();
}

LineMode Pty::line() const {
    termios t{};
    LineMode m;
    if (tcgetattr(slave_, &t) != 0) return m;
    // The settings are read after each report: that is where a program's clearing of the reports
    // shows.
    if (!(t.c_lflag & EXTPROC)) polling_ = true;
    m.baud = baud_of(cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
    case CS5: m.bits = 5; break;
    case CS6: m.bits = 6; break;
    case CS7: m.bits = 7; break;
    default: m.bits = 8; break;
    }
    m.stop = (t.c_cflag & CSTOPB) ? 2 : 1;
    m.parity = !(t.c_cflag & PARENB) ? 'n' : (t.c_cflag & PARODD) ? 'o' : 'e';
    if (polling_ && !(m == polled_)) {
        polled_ = m;
        busy_at_ = monotonic_seconds();
    }
    return m;
}

ssize_t Pty::write(const uint8_t* data, size_t n) {
    if (master_ < 0) return ssize_t(n); // hung up: the bytes are gone
    ssize_t r;
    do r = ::write(master_, data, n);
    while (r < 0 && errno == EINTR);
    return r;
}

ssize_t Pty::read(uint8_t* data, size_t n) {
    // Each packet starts with its status byte: TIOCPKT_DATA (0) when data follows.
    uint8_t packet[4097];
    const size_t want = std::min(n, sizeof packet - 1) + 1;
    ssize_t r;
    do r = ::read(master_, packet, want);
    while (r < 0 && errno == EINTR);
    if (r <= 0) return r;
    if (polling_) busy_at_ = monotonic_seconds();
    if (packet[0] == TIOCPKT_DATA) {
        std::memcpy(data, packet + 1, size_t(r - 1));
        return r - 1;
    }
    if (packet[0] & TIOCPKT_IOCTL) line_changed_ = true;
    return 0; // a flush of the queues (TIOCPKT_FLUSHREAD, ...) carries nothing for the unit
}

} // namespace unit
