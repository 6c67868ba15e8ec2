// Serial driver on termios: the port map, exclusive opening, raw line settings, DTR (or B0 where
// the device has no modem lines), a reader thread that drains the device into the receive queue
// and posts the receive notifications.
#include "platform/comm.h"
#include "platform/posix/comm_reader.h"

#include "platform/kernel.h"
#include "platform/posix/comm_net.h"
#include "platform/posix/pixel_probe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace comm {
namespace {

std::atomic<ReceiveHook> g_receive_hook{nullptr};

constexpr int kPorts = 4;
// The longest a rate switch on a network port waits for the wire to fall idle.
constexpr uint32_t kWireIdleBoundMs = 1000;

struct Port {
    bool open = false;
    int fd = -1;
    int wake[2] = {-1, -1}; // pipe: wakes the reader for a new threshold or for closing
    std::thread reader;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> wakeups{0};
    std::atomic<uint64_t> taken{0}; // bytes read, flushed or lost from the receive queue

    std::mutex m; // guards everything below
    std::vector<uint8_t> rx; // ring buffer, the receive queue
    size_t head = 0, count = 0;
    int errors = 0;
    bool hung_up = false;
    HWND notify_wnd = 0;
    int threshold = -1; // off
    bool armed = false; // no notification outstanding
    bool reader_needs_read = false; // the reader waits for the program's read to watch the line
    termios config{};   // the line settings the program asked for
    bool dtr_by_speed = false; // no modem lines: DTR low is speed B0
    bool dtr_low = false;
    std::unique_ptr<net::Link> net; // a network port (RFC 2217) in place of a device

    // A program that ends with a port still open must not end in std::terminate: stop the reader.
    ~Port() {
        if (!reader.joinable()) return;
        stop.store(true);
        char c = 1;
        [[maybe_unused]] ssize_t n = write(wake[1], &c, 1);
        reader.join();
    }
};

Port g_ports[kPorts];

Port* port_of(int id) {
    if (id < 1 || id > kPorts) return nullptr;
    Port* p = &g_ports[id - 1];
    return p->open ? p : nullptr;
}

// "COM1".."COM4" (any case) to 1..4, else 0.
int port_number(const char* name) {
    if (!name || strncasecmp(name, "COM", 3) != 0) return 0;
    if (name[3] < '1' || name[3] > '4') return 0;
    if (name[4] != 0 && !(name[4] == ':' && name[5] == 0)) return 0;
    return name[3] - '0';
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// <windows directory>/ports/COMn: a symlink to the device, or a file whose first line names it
// (relative to the ports directory); without an entry the standard device /dev/ttyS<n-1>.
// Empty when the entry exists but names nothing.
std::string device_path(int n) {
    std::string ports = kernel::windows_directory() + "/ports";
    std::string entry = ports + "/COM" + std::to_string(n);
    struct stat st{};
    if (lstat(entry.c_str(), &st) != 0) return "/dev/ttyS" + std::to_string(n - 1);
    if (stat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        int fd = open(entry.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::string();
        char buf[PATH_MAX];
        ssize_t got = read(fd, buf, sizeof buf - 1);
        close(fd);
        if (got <= 0) return std::string();
        std::string line(buf, size_t(got));
        line = trim(line.substr(0, line.find('\n')));
        if (line.empty()) return std::string();
        return line[0] == '/' || net::is_url(line) ? line : ports + "/" + line;
    }
    return entry; // a symlink (or device node) opened through the entry itself
}

speed_t speed_of(uint32_t baud) {
    switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

// The time one character takes on the wire with the line settings t: start bit, data bits,
// parity bit, stop bits.
double char_seconds(const termios& t) {
    static const uint32_t rates[] = {50, 75, 110, 134, 150, 200, 300, 600, 1200, 1800, 2400, 4800,
                                     9600, 19200, 38400, 57600, 115200, 230400};
    uint32_t baud = 9600;
    for (uint32_t r : rates)
        if (speed_of(r) == cfgetospeed(&t)) baud = r;
    unsigned bits = 1;
    switch (t.c_cflag & CSIZE) {
    case CS5: bits += 5; break;
    case CS6: bits += 6; break;
    case CS7: bits += 7; break;
    default: bits += 8; break;
    }
    bits += (t.c_cflag & PARENB) ? 1 : 0;
    bits += (t.c_cflag & CSTOPB) ? 2 : 1;
    return double(bits) / double(baud);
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

// Applies config, or config at speed B0 while DTR is held low by speed.
int apply(Port& p) {
    termios t = p.config;
    if (p.dtr_by_speed && p.dtr_low) {
        cfsetispeed(&t, B0);
        cfsetospeed(&t, B0);
    }
    return tcsetattr(p.fd, TCSANOW, &t) == 0 ? 0 : -1;
}

// The device went away: the receive side stops and the error is reported once.
void mark_hung_up(Port& p) {
    if (!p.hung_up) {
        p.hung_up = true;
        p.errors |= CE_IOE;
    }
}

void push_bytes(Port& p, const uint8_t* data, size_t n) {
    size_t cap = p.rx.size();
    // Once the queue is full the rest is lost: the probe sees what went in.
    pixel_probe::received(data, std::min(n, cap - p.count));
    for (size_t i = 0; i < n; ++i) {
        if (p.count == cap) {
            p.errors |= CE_RXOVER; // queue full: the byte is lost, as on the wire
            p.taken.fetch_add(1);
            continue;
        }
        p.rx[(p.head + p.count) % cap] = data[i];
        ++p.count;
    }
}

// How the reader waits next. The terminal layer wakes a reader waiting on the device for every
// byte that arrives, whatever VMIN says: a reader that waited there through a whole record would
// switch in and out of the kernel once per byte. While the next notification is due only after
// several more bytes, the reader therefore sleeps for the time that all but the last of them take
// on the wire, collects what came, and waits on the device only for the last one. Right after it
// has notified, it expects the program to take the whole queue at once; when the program has not
// read at a later wake, the program's read wakes it. Without a notification, with a threshold of
// one or on a network port it waits on the device. Called under the lock; got_bytes: the last
// wake found bytes, posted: it notified.
struct ReaderWait {
    bool device;   // the device's readiness ends the wait
    timespec time; // at the latest after this
};

ReaderWait next_wait(Port& p, bool got_bytes, bool posted) {
    const int64_t tick_ns = int64_t(kReaderTickMs) * 1000000;
    auto after = [](int64_t ns) { return timespec{time_t(ns / 1000000000), long(ns % 1000000000)}; };
    p.reader_needs_read = false;
    const int64_t char_ns = p.net ? 0 : int64_t(char_seconds(p.config) * 1e9);
    if (p.hung_up || !p.notify_wnd || p.threshold <= 1 || char_ns == 0) return {!p.hung_up, after(tick_ns)};
    const int64_t threshold = p.threshold, count = int64_t(p.count);
    int64_t due; // bytes still to come before the next notification
    if (p.armed) {
        // At or above it already: the check after this wait posts (or, after a failure, the tick).
        if (count >= threshold) return {false, after(tick_ns)};
        due = threshold - count;
        // A line that was quiet at the last look wakes the reader with its first byte.
        if (!got_bytes) return {true, after(tick_ns)};
    } else if (posted) {
        due = 2 * threshold - count; // what the program leaves once it has read the queue
    } else {
        p.reader_needs_read = true;
        return {false, after(tick_ns)};
    }
    const int64_t sleep_ns = (due - 1) * char_ns;
    if (sleep_ns < 1000000) return {true, after(tick_ns)}; // too short to sleep through
    return {false, after(std::min(sleep_ns, tick_ns))};
}

void reader_loop(Port* pp, int id) {
    Port& p = *pp;
    uint8_t buf[512];
    bool got_bytes = false, posted = false;
    while (!p.stop.load()) {
        ReaderWait wait;
        bool listen;
        {
            std::lock_guard<std::mutex> lock(p.m);
            listen = !p.hung_up;
            wait = next_wait(p, got_bytes, posted);
        }
        pollfd fds[2] = {{p.wake[0], POLLIN, 0}, {listen && wait.device ? p.fd : -1, POLLIN, 0}};
        int r = ppoll(fds, 2, &wait.time, nullptr);
        p.wakeups.fetch_add(1);
        if (r < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(p.wake[0], drain, sizeof drain) > 0) {
            }
        }
        HWND post_to = 0;
        bool idle_wake = false;
        got_bytes = false;
        {
            std::lock_guard<std::mutex> lock(p.m);
            // Every wake collects what the device holds: a reader that slept did not watch it.
            if (listen) {
                // Read under the lock so that a flush of the queue cannot miss bytes in flight.
                // With VMIN 0 a read gives 0 when nothing is left (and after a hang-up).
                for (;;) {
                    ssize_t n = read(p.fd, buf, sizeof buf);
                    if (n > 0 && p.net) {
                        std::vector<uint8_t> data;
                        net::receive(*p.net, buf, size_t(n), data);
                        push_bytes(p, data.data(), data.size());
                        got_bytes = true;
                        continue;
                    }
                    if (n > 0) {
                        push_bytes(p, buf, size_t(n));
                        got_bytes = true;
                        continue;
                    }
                    if (n < 0 && errno == EINTR) continue;
                    if (n < 0 && errno != EAGAIN) mark_hung_up(p); // EIO: the device is gone
                    if (n == 0 && p.net) mark_hung_up(p);          // the server closed the connection
                    break;
                }
                // The other side closed or the device failed: nothing more will come.
                if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) mark_hung_up(p);
                idle_wake = fds[1].revents && !got_bytes && !p.hung_up;
            }
            if (p.threshold > 0 && p.notify_wnd && p.armed && p.count >= size_t(p.threshold)) {
                p.armed = false;
                post_to = p.notify_wnd;
            }
        }
        ReceiveHook hook = g_receive_hook.load();
        posted = post_to && hook && hook(post_to, id);
        if (post_to && !posted) {
            std::lock_guard<std::mutex> lock(p.m);
            p.armed = true; // not delivered: try again on the next tick
        }
        // A device that says readable and gives nothing would otherwise keep us busy.
        if (idle_wake) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void wake_reader(Port& p) {
    char c = 1;
    [[maybe_unused]] ssize_t n = write(p.wake[1], &c, 1);
}

void close_fds(Port& p) {
    if (p.net) p.net->fd = -1; // closed below
    p.net.reset();
    if (p.fd >= 0) close(p.fd); // releases the lock
    if (p.wake[0] >= 0) close(p.wake[0]);
    if (p.wake[1] >= 0) close(p.wake[1]);
    p.fd = p.wake[0] = p.wake[1] = -1;
}

// The queues, the notification state and the reader of a freshly opened port.
void start_port(Port& p, int n, int fd, const int wake[2], uint16_t rx_queue_size) {
    p.fd = fd;
    p.wake[0] = wake[0];
    p.wake[1] = wake[1];
    p.rx.assign(rx_queue_size, 0);
    p.head = p.count = 0;
    p.errors = 0;
    p.hung_up = false;
    p.notify_wnd = 0;
    p.threshold = -1;
    p.armed = false;
    p.reader_needs_read = false;
    p.dtr_low = false;
    p.stop.store(false);
    p.wakeups.store(0);
    p.taken.store(0);
    p.open = true;
    p.reader = std::thread(reader_loop, &p, n);
}

// A port on a serial device server: connected and negotiated within a bound on the time, so
// that a server that is down or mute gives "not available" instead of a hang.
int open_network_port(Port& p, int n, const std::string& url, uint16_t rx_queue_size) {
    auto link = std::make_unique<net::Link>();
    std::string reason;
    if (!net::open_link(url, *link, reason)) return IE_HARDWARE;
    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) return IE_MEMORY;
    const int fd = link->fd;
    p.net = std::move(link);
    p.dtr_by_speed = false;
    start_port(p, n, fd, wake, rx_queue_size);
    return n;
}

} // namespace

int open_comm(const char* port_name, uint16_t rx_queue_size, uint16_t tx_queue_size) {
    (void)tx_queue_size; // the device's own output buffer is the transmit queue
    int n = port_number(port_name);
    if (n == 0) return IE_BADID;
    Port& p = g_ports[n - 1];
    if (p.open) return IE_OPEN;
    if (rx_queue_size == 0) return IE_MEMORY;

    std::string path = device_path(n);
    if (path.empty()) return IE_HARDWARE;
    if (net::is_url(path)) return open_network_port(p, n, path, rx_queue_size);
    // Lock the device itself, whatever link led to it.
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return IE_HARDWARE;
    int fd = open(real, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return (errno == EBUSY) ? IE_OPEN : IE_HARDWARE;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return IE_OPEN; // another program uses the port
    }
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        close(fd);
        return IE_HARDWARE; // not a serial device
    }
    make_raw(t);
    if (cfgetospeed(&t) == B0) {
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
    }
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        close(fd);
        return IE_HARDWARE;
    }
    tcflush(fd, TCIOFLUSH); // a fresh port starts with empty queues

    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        close(fd);
        return IE_MEMORY;
    }
    p.config = t;
    int lines = 0;
    p.dtr_by_speed = ioctl(fd, TIOCMGET, &lines) != 0;
    start_port(p, n, fd, wake, rx_queue_size);
    return n;
}

int set_comm_state(const DCB* dcb) {
    if (!dcb) return IE_DEFAULT;
    Port* p = port_of(dcb->Id);
    if (!p) return IE_NOPEN;
    speed_t speed = speed_of(dcb->BaudRate);
    if (speed == B0 || dcb->ByteSize < 5 || dcb->ByteSize > 8 || (dcb->StopBits != 1 && dcb->StopBits != 2))
        return IE_DEFAULT;
    // The byte the server is still shifting out must leave at the old rate (the program waits
    // before a switch anyway; this keeps the last character whole when it does not).
    if (p->net) net::wait_wire_idle(*p->net, kWireIdleBoundMs);
    std::lock_guard<std::mutex> lock(p->m);
    if (p->net) {
        if (!strchr("neoms", dcb->Parity)) return IE_DEFAULT;
        if (!net::send_line(*p->net, dcb->BaudRate, dcb->ByteSize, dcb->Parity, dcb->StopBits)) {
            mark_hung_up(*p);
            return IE_HARDWARE;
        }
        return 0;
    }
    termios t = p->config;
    make_raw(t);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[dcb->ByteSize - 5];
    switch (dcb->Parity) {
    case 'n': break;
    case 'e': t.c_cflag |= PARENB; break;
    case 'o': t.c_cflag |= PARENB | PARODD; break;
    case 'm': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 's': t.c_cflag |= PARENB | CMSPAR; break;
    default: return IE_DEFAULT;
    }
    if (dcb->StopBits == 2) t.c_cflag |= CSTOPB;
    termios before = p->config;
    p->config = t;
    if (apply(*p) != 0) {
        p->config = before;
        return p->hung_up ? IE_HARDWARE : IE_DEFAULT;
    }
    return 0;
}

int write_comm(int id, const void* data, int count) {
    Port* p = port_of(id);
    if (!p) return IE_NOPEN;
    if (count <= 0) return 0;
    if (p->net) {
        if (net::send_data(*p->net, static_cast<const uint8_t*>(data), size_t(count))) return count;
        std::lock_guard<std::mutex> lock(p->m);
        mark_hung_up(*p);
        return -1;
    }
    for (;;) {
        ssize_t n = write(p->fd, data, size_t(count));
        if (n >= 0) return int(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return 0; // the device's buffer is full
        std::lock_guard<std::mutex> lock(p->m);
        mark_hung_up(*p);
        return -1;
    }
}

int read_comm(int id, void* buffer, int count) {
    Port* p = port_of(id);
    if (!p || count <= 0) return 0; // a closed port has nothing to read: receive loops end
    std::lock_guard<std::mutex> lock(p->m);
    size_t n = pixel_probe::take_limit(std::min(size_t(count), p->count));
    auto* out = static_cast<uint8_t*>(buffer);
    size_t cap = p->rx.size();
    for (size_t i = 0; i < n; ++i) out[i] = p->rx[(p->head + i) % cap];
    p->head = (p->head + n) % cap;
    p->count -= n;
    p->taken.fetch_add(n);
    pixel_probe::taken(p->count);
    p->armed = true; // the program has looked: the next crossing of the threshold notifies
    if (p->reader_needs_read) {
        // The reader stopped watching the line while the notification was out.
        p->reader_needs_read = false;
        wake_reader(*p);
    }
    if (n > 0 && p->errors) return -int(n);
    return int(n);
}

int get_comm_error(int id, COMSTAT* stat) {
    Port* p = port_of(id);
    if (!p) {
        if (stat) *stat = COMSTAT{};
        return 0;
    }
    std::lock_guard<std::mutex> lock(p->m);
    int e = p->errors;
    p->errors = 0;
    if (stat) {
        stat->cbInQue = uint16_t(std::min<size_t>(p->count, 0xFFFF));
        int out = 0;
        if (p->net) out = p->hung_up ? 0 : int(std::min<size_t>(net::out_queue(*p->net), 0xFFFF));
        else if (p->hung_up || ioctl(p->fd, TIOCOUTQ, &out) != 0 || out < 0) out = 0;
        stat->cbOutQue = uint16_t(std::min(out, 0xFFFF));
    }
    return e;
}

int wait_transmit_empty(int id, uint32_t timeout_ms) {
    Port* p = port_of(id);
    if (!p) return IE_NOPEN;
    if (p->net) return net::wait_out_queue_empty(*p->net, timeout_ms) ? 0 : 1;
    // A device's driver counts what it holds: sleep for the wire time of that many characters and
    // look again, so the wait ends within a fraction of a character of the queue emptying. A pty
    // holds nothing (the bytes are at the other side at once): no wait at all. A failed device
    // holds nothing that will leave.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    constexpr std::chrono::microseconds kShortestNap{50};
    for (;;) {
        int out = 0;
        double char_s;
        {
            std::lock_guard<std::mutex> lock(p->m);
            if (p->hung_up || ioctl(p->fd, TIOCOUTQ, &out) != 0 || out <= 0) return 0;
            char_s = char_seconds(p->config);
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return 1;
        Clock::duration nap = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(out * char_s));
        nap = std::min<Clock::duration>(std::max<Clock::duration>(nap, kShortestNap), deadline - now);
        std::this_thread::sleep_for(nap);
    }
}

int flush_comm(int id, int queue) {
    Port* p = port_of(id);
    if (!p) return IE_NOPEN;
    std::lock_guard<std::mutex> lock(p->m);
    if (p->net) {
        net::send_purge(*p->net, queue == 0 ? telnet::PURGE_TX : telnet::PURGE_RX);
        if (queue != 0) p->taken.fetch_add(p->count), p->head = p->count = 0;
        return 0;
    }
    if (queue == 0) {
        tcflush(p->fd, TCOFLUSH);
    } else {
        tcflush(p->fd, TCIFLUSH);
        p->taken.fetch_add(p->count);
        p->head = p->count = 0;
    }
    return 0;
}

int escape_comm_function(int id, int function) {
    Port* p = port_of(id);
    if (!p) return IE_NOPEN;
    if (function != SETDTR && function != CLRDTR) return -1;
    std::lock_guard<std::mutex> lock(p->m);
    bool low = function == CLRDTR;
    if (p->net) {
        p->dtr_low = low;
        return net::send_dtr(*p->net, !low) ? 0 : -1;
    }
    if (!p->dtr_by_speed) {
        int bit = TIOCM_DTR;
        if (ioctl(p->fd, low ? TIOCMBIC : TIOCMBIS, &bit) == 0) {
            p->dtr_low = low;
            return 0;
        }
        if (errno != ENOTTY && errno != EINVAL) return -1;
        p->dtr_by_speed = true; // no modem lines after all
    }
    p->dtr_low = low;
    return apply(*p);
}

void set_receive_hook(ReceiveHook hook) { g_receive_hook.store(hook); }

bool enable_comm_notification(int id, HWND hWnd, int rx_threshold, int tx_threshold) {
    (void)tx_threshold; // transmit notifications are not used
    Port* p = port_of(id);
    if (!p) return false;
    {
        std::lock_guard<std::mutex> lock(p->m);
        p->notify_wnd = hWnd;
        p->threshold = rx_threshold > 0 ? rx_threshold : -1;
        p->armed = true;
    }
    wake_reader(*p); // bytes already waiting may have reached the threshold
    return true;
}

uint64_t reader_wakeups(int id) {
    Port* p = port_of(id);
    return p ? p->wakeups.load() : 0;
}

uint64_t bytes_taken(int id) {
    Port* p = port_of(id);
    return p ? p->taken.load() : 0;
}

int close_comm(int id) {
    Port* p = port_of(id);
    if (!p) return IE_NOPEN;
    p->stop.store(true);
    wake_reader(*p);
    if (p->reader.joinable()) p->reader.join();
    close_fds(*p);
    p->rx.clear();
    p->rx.shrink_to_fit();
    p->open = false;
    return 0;
}

} // namespace comm
