// The serial driver's transport for a local device on termios: exclusive opening (flock on the
// device itself), raw line settings, DTR by the modem lines or, where the device has none (a pty),
// by speed B0, and the transmit queue as the device's driver counts it.
#include "platform/comm.h"
#include "platform/posix/comm_failure.h"
#include "platform/posix/comm_transport.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace comm {
namespace {

// termios speeds in the order of wire::kLineRates.
constexpr speed_t kSpeeds[] = {B50,   B75,   B110,  B134,   B150,   B200,   B300,   B600,    B1200,
                               B1800, B2400, B4800, B9600, B19200, B38400, B57600, B115200, B230400};
static_assert(std::size(kSpeeds) == std::size(wire::kLineRates));

speed_t speed_of(uint32_t baud) {
    for (size_t i = 0; i < std::size(kSpeeds); ++i)
        if (wire::kLineRates[i] == baud) return kSpeeds[i];
    return B0;
}

// The line settings that the termios t describe; a speed outside the list counts as 9600.
wire::Line line_of(const termios& t) {
    wire::Line line;
    for (size_t i = 0; i < std::size(kSpeeds); ++i)
        if (kSpeeds[i] == cfgetospeed(&t)) line.baud = wire::kLineRates[i];
    switch (t.c_cflag & CSIZE) {
    case CS5: line.data_bits = 5; break;
    case CS6: line.data_bits = 6; break;
    case CS7: line.data_bits = 7; break;
    default: line.data_bits = 8; break;
    }
    if (t.c_cflag & PARENB) {
        const bool odd = t.c_cflag & PARODD;
        line.parity = (t.c_cflag & CMSPAR) ? (odd ? 'm' : 's') : (odd ? 'o' : 'e');
    }
    line.stop_bits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

// Raw: no echo, no line editing, no translation, no flow control, reads never wait.
void make_raw(termios& t) {
    cfmakeraw(&t);
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    t.c_cflag &= ~tcflag_t(CRTSCTS | HUPCL); // closing leaves the lines as they are
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

class Device final : public Transport {
public:
    Device(int fd, const termios& config, const wire::Clock& clock, const std::string& path)
        : fd_(fd), config_(config), clock_(clock), path_(path) {
        int lines = 0;
        dtr_by_speed_ = ioctl(fd, TIOCMGET, &lines) != 0;
    }
    ~Device() override { close(fd_); } // releases the lock

    int fd() const override { return fd_; }
    bool wakes_per_byte() const override { return true; }
    wire::Line line() const override { return line_of(config_); }

    int set_line(const wire::Line& line) override {
        termios t = config_;
        make_raw(t);
        cfsetispeed(&t, speed_of(line.baud));
        cfsetospeed(&t, speed_of(line.baud));
        t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR);
        static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        t.c_cflag |= sizes[line.data_bits - 5];
        switch (line.parity) {
        case 'n': break;
        case 'e': t.c_cflag |= PARENB; break;
        case 'o': t.c_cflag |= PARENB | PARODD; break;
        case 'm': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case 's': t.c_cflag |= PARENB | CMSPAR; break;
        default: return IE_DEFAULT;
        }
        if (line.stop_bits == 2) t.c_cflag |= CSTOPB;
        const termios before = config_;
        config_ = t;
        if (apply() != 0) {
            config_ = before;
            return IE_DEFAULT;
        }
        return 0;
    }

    int write(const uint8_t* data, size_t n) override {
        for (;;) {
            ssize_t w = ::write(fd_, data, n);
            if (w >= 0) return int(w);
            if (errno == EINTR) continue;
            if (errno == EAGAIN) return 0; // the device's buffer is full
            note_failure(path_, "write", errno);
            return -1;
        }
    }

    size_t out_queue() override {
        int out = 0;
        if (ioctl(fd_, TIOCOUTQ, &out) != 0 || out < 0) return 0;
        return size_t(out);
    }

    // The device's driver counts what it holds: sleep for the wire time of that many characters
    // and look again, so the wait ends within a fraction of a character of the queue emptying. A
    // pty holds nothing (the bytes are at the other side at once): no wait at all.
    int wait_transmit_empty(uint32_t timeout_ms, const std::atomic<bool>& hung_up) override {
        const double deadline = clock_.now() + timeout_ms / 1000.0;
        constexpr double kShortestNap = 50e-6;
        for (;;) {
            int out = 0;
            if (hung_up.load() || ioctl(fd_, TIOCOUTQ, &out) != 0 || out <= 0) return 0;
            const double now = clock_.now();
            if (now >= deadline) return 1;
            const double nap = out * wire::char_seconds(line_of(config_));
            clock_.sleep(std::min(std::max(nap, kShortestNap), deadline - now));
        }
    }

    void purge(int queue) override { tcflush(fd_, queue == 0 ? TCOFLUSH : TCIFLUSH); }

    int set_dtr(bool on) override {
        if (!dtr_by_speed_) {
            int bit = TIOCM_DTR;
            if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0) {
                dtr_low_ = !on;
                return 0;
            }
            if (errno != ENOTTY && errno != EINVAL) return -1;
            dtr_by_speed_ = true; // no modem lines after all
        }
        dtr_low_ = !on;
        return apply();
    }

    // With VMIN 0 a read gives 0 when nothing is left (and after a hang-up).
    Received receive(size_t max, std::vector<uint8_t>& data) override {
        const size_t had = data.size();
        data.resize(had + max);
        for (;;) {
            const ssize_t n = read(fd_, data.data() + had, max);
            const int error = n < 0 ? errno : 0;
            if (error == EINTR) continue;
            data.resize(had + size_t(std::max<ssize_t>(n, 0)));
            if (n > 0) return {size_t(n), false};
            const bool gone = n < 0 && error != EAGAIN; // EIO: the device is gone
            if (gone) note_failure(path_, "read", error);
            return {0, gone};
        }
    }

private:
    // Applies config_, or config_ at speed B0 while DTR is held low by speed.
    int apply() {
        termios t = config_;
        if (dtr_by_speed_ && dtr_low_) {
            cfsetispeed(&t, B0);
            cfsetospeed(&t, B0);
        }
        return tcsetattr(fd_, TCSANOW, &t) == 0 ? 0 : -1;
    }

    int fd_;
    termios config_; // the line settings the program asked for
    wire::Clock clock_;
    bool dtr_by_speed_ = false; // no modem lines: DTR low is speed B0
    bool dtr_low_ = false;
    std::string path_; // for the failure notes
};

} // namespace

std::unique_ptr<Transport> open_device(const std::string& path, const wire::Clock& clock, int& error) {
    // Lock the device itself, whatever link led to it.
    char real[PATH_MAX];
    error = IE_HARDWARE;
    if (!realpath(path.c_str(), real)) {
        note_failure(path, "open", errno);
        return nullptr;
    }
    // The notes name the device, and the link that led to it.
    const std::string label = path == real ? path : std::string(real) + " (by " + path + ")";
    int fd = open(real, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        note_failure(label, "open", errno);
        if (errno == EBUSY) error = IE_OPEN;
        return nullptr;
    }
    termios t{};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        note_failure_reason(label, "open", "busy: another program holds its lock");
        error = IE_OPEN; // another program uses the port
    } else if (tcgetattr(fd, &t) != 0) {
        note_failure_reason(label, "open", std::string("not a serial device (") + std::strerror(errno) + ")");
        error = IE_HARDWARE; // not a serial device
    } else {
        make_raw(t);
        if (cfgetospeed(&t) == B0) {
            cfsetispeed(&t, B9600);
            cfsetospeed(&t, B9600);
        }
        if (tcsetattr(fd, TCSANOW, &t) == 0) {
            tcflush(fd, TCIOFLUSH); // a fresh port starts with empty queues
            return std::make_unique<Device>(fd, t, clock, real);
        }
        note_failure(label, "setting the line", errno);
        error = IE_HARDWARE;
    }
    close(fd);
    return nullptr;
}

} // namespace comm
