// kivunit's network serial port: listening, the one client, its com port commands and data.
#include "unit/net_line.h"

#include "unit/timeline.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace unit {

// Presents a TCP connection as the unit's serial line, with line settings and DTR carried by
// telnet com port commands. After listen, read does the driving: without a client it tries to
// accept one, otherwise it receives, separates data from commands, applies the commands and hands
// back the data. Commands change the stored mode and DTR state, from which line and change_due
// work out what the unit sees. The kernel's arrival stamps are converted to the timeline's clock,
// so that DTR pulses are timed by arrival and not by when they were read.
bool parse_listen(const std::string& text, std::string& host, std::string& port, std::string& error) {
    if (text.rfind("tcp:", 0) != 0) {
        error = "--listen takes tcp:[HOST:]PORT";
        return false;
    }
    std::string rest = text.substr(4);
    size_t colon = rest.rfind(':');
    host = colon == std::string::npos ? "127.0.0.1" : rest.substr(0, colon);
    port = colon == std::string::npos ? rest : rest.substr(colon + 1);
    // Brackets set an IPv6 address apart from the port: "[::1]:4000" gives host "::1" and port
    // "4000".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // The length and digit tests come before std::stol, so it gets at most five digits and cannot
    // throw.
    if (host.empty() || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stol(port) > 65535) {
        error = "--listen takes tcp:[HOST:]PORT, PORT 0 ... 65535: " + text;
        return false;
    }
    return true;
}

NetLine::~NetLine() {
    if (client_ >= 0) close(client_);
    if (listener_ >= 0) close(listener_);
}

// Seconds on the monotonic clock less t0_, so setting the system's date does not disturb measured
// intervals.
double NetLine::now() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9 - t0_;
}

// Tries the resolved addresses in turn and keeps the first that can be bound; it fails when none
// can.
bool NetLine::listen(const std::string& host, const std::string& port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    int gai = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (gai != 0) {
        error = "cannot listen on " + host + ":" + port + ": " + gai_strerror(gai);
        return false;
    }
    for (addrinfo* a = found; a && listener_ < 0; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 1) != 0) {
            error = "cannot listen on " + host + ":" + port + ": " + strerror(errno);
            close(fd);
            continue;
        }
        listener_ = fd;
    }
    freeaddrinfo(found);
    if (listener_ < 0) return false;
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    // Asks the socket for its real address, because port 0 lets the system choose one and address_
    // must show the port a client can connect to.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&ss), &len);
    char name[INET6_ADDRSTRLEN] = "?";
    int bound = 0;
    if (ss.ss_family == AF_INET) {
        auto* in = reinterpret_cast<sockaddr_in*>(&ss);
        inet_ntop(AF_INET, &in->sin_addr, name, sizeof name);
        bound = ntohs(in->sin_port);
    } else if (ss.ss_family == AF_INET6) {
        auto* in = reinterpret_cast<sockaddr_in6*>(&ss);
        inet_ntop(AF_INET6, &in->sin6_addr, name, sizeof name);
        bound = ntohs(in->sin6_port);
    }
    address_ = std::string(name) + ":" + std::to_string(bound);
    return true;
}

void NetLine::accept_client() {
    int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The kernel's arrival time of what is read: a unit that is read late on a loaded machine
    // still measures the reset pulse between the arrivals of the two DTR commands.
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
    client_ = fd;
    // A new client starts with a fresh decoder and negotiator, so a command the previous client
    // left half sent cannot run into its first bytes.
    decoder_ = telnet::Decoder{};
    negotiator_ = telnet::Negotiator{telnet::Negotiator::Role::Server};
    tl_.write(Event(now(), "client").str("state", "connected"));
    reply(negotiator_.opening());
}

void NetLine::drop_client(const char* why) {
    // Does nothing without a client, so a repeated drop writes no second event.
    if (client_ < 0) return;
    close(client_);
    client_ = -1;
    tl_.write(Event(now(), "client").str("state", why));
}

void NetLine::hang_up() {
    drop_client("hangup");
    hung_up_ = true;
}

bool NetLine::come_back(std::string&) {
    hung_up_ = false;
    return true;
}

void NetLine::reply(const std::vector<uint8_t>& bytes) {
    if (client_ < 0 || bytes.empty()) return;
    // MSG_NOSIGNAL: a client that has closed its end must not bring the process down with SIGPIPE.
    [[maybe_unused]] ssize_t n = send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

LineMode NetLine::line() const {
    LineMode m = mode_;
    if (missed_reset_ == Missed::Showing || (dtr_low_ && now() - dtr_low_since_ >= kMinResetSeconds)) m.baud = 0;
    return m;
}

bool NetLine::take_line_change() {
    if (missed_reset_ == Missed::Pending) missed_reset_ = Missed::Showing;
    else if (missed_reset_ == Missed::Showing) missed_reset_ = Missed::No;
    if (dtr_low_ && now() - dtr_low_since_ >= kMinResetSeconds) reset_seen_ = true;
    return true;
}

// Seconds until line() will turn to rate 0 with no further input, or -1 when no such change is
// ahead because DTR is high or the limit has passed.
double NetLine::change_due() const {
    if (!dtr_low_) return -1;
    const double held = now() - dtr_low_since_;
    return held >= kMinResetSeconds ? -1 : kMinResetSeconds - held;
}

void NetLine::command(const telnet::Command& c, double t) {
    if (c.verb != telnet::SB) {
        reply(negotiator_.answer(c));
        return;
    }
    if (c.option != telnet::OPT_COM_PORT || c.payload.empty()) return;
    const uint8_t cmd = c.payload[0];
    const std::vector<uint8_t> value(c.payload.begin() + 1, c.payload.end());
    auto ack = [&](const std::vector<uint8_t>& v) {
        std::vector<uint8_t> p(1 + v.size());
        p[0] = uint8_t(cmd + telnet::CPC_SERVER_OFFSET);
        std::copy(v.begin(), v.end(), p.begin() + 1);
        reply(telnet::subnegotiation(telnet::OPT_COM_PORT, p));
    };
    switch (cmd) {
    case telnet::CPC_SET_BAUDRATE:
        if (value.size() == 4) {
            uint32_t baud = uint32_t(value[0]) << 24 | uint32_t(value[1]) << 16 | uint32_t(value[2]) << 8 | value[3];
            if (baud) mode_.baud = baud; // 0 asks for the rate in use
        }
        ack({uint8_t(mode_.baud >> 24), uint8_t(mode_.baud >> 16), uint8_t(mode_.baud >> 8), uint8_t(mode_.baud)});
        break;
    case telnet::CPC_SET_DATASIZE:
        if (value.size() == 1 && value[0] >= 5 && value[0] <= 8) mode_.bits = value[0];
        ack({uint8_t(mode_.bits)});
        break;
    case telnet::CPC_SET_PARITY:
        if (value.size() == 1 && value[0] >= 1 && value[0] <= 5) mode_.parity = "noems"[value[0] - 1];
        ack({uint8_t(std::string("noems").find(mode_.parity) + 1)});
        break;
    case telnet::CPC_SET_STOPSIZE:
        if (value.size() == 1 && (value[0] == 1 || value[0] == 2)) mode_.stop = value[0];
        ack({uint8_t(mode_.stop)});
        break;
    case telnet::CPC_SET_CONTROL:
        if (value.size() == 1 && (value[0] == telnet::CONTROL_DTR_OFF || value[0] == telnet::CONTROL_DTR_ON)) {
            const bool low = value[0] == telnet::CONTROL_DTR_OFF;
            if (low && !dtr_low_) {
                dtr_low_since_ = t;
                reset_seen_ = false;
                tl_.write(Event(t, "dtr").boolean("on", false));
            } else if (!low && dtr_low_) {
                tl_.write(Event(t, "dtr").boolean("on", true).num("ms", (t - dtr_low_since_) * 1000.0));
                if (!reset_seen_ && t - dtr_low_since_ >= kMinResetSeconds) missed_reset_ = Missed::Pending;
            }
            dtr_low_ = low;
        }
        ack(value);
        break;
    case telnet::CPC_PURGE_DATA:
        ack(value); // the unit holds no queue of its own: nothing to drop
        break;
    default:
        // Notifications and masks: acknowledged, nothing to report.
        if (cmd < telnet::CPC_SERVER_OFFSET) ack(value);
        break;
    }
}

// The arrival of the segment read, on the timeline's clock; `read_at` when the kernel gave
// no time stamp.
double NetLine::arrival(const msghdr& msg, double read_at) const {
    for (const cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(const_cast<msghdr*>(&msg), const_cast<cmsghdr*>(c))) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
        timespec stamp{}, wall{};
        std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        clock_gettime(CLOCK_REALTIME, &wall);
        // The stamp is on the wall clock and the timeline on the monotonic one, so the age of the
        // data is what carries over: read at 12.500 and 0.030 s old gives 12.470. An age that is
        // not between 0 and 1 s, as after a clock change, is ignored.
        const double late = double(wall.tv_sec - stamp.tv_sec) + double(wall.tv_nsec - stamp.tv_nsec) * 1e-9;
        return late > 0 && late < 1.0 ? read_at - late : read_at;
    }
    return read_at;
}

// One byte at a time, each with the arrival of its segment. The unit applies a read's change of
// the line before its data (the PC switches the mode and then writes), so a read ends where a
// command begins after data, and after DTR comes back on: a unit that reads late takes the bytes
// and the changes in the order they came. (The kernel merges segments that wait, with the last
// one's arrival; the PC sends nothing after DTR off until it has the acknowledgement, so the off's
// arrival is its own.)
ssize_t NetLine::read(uint8_t* data, size_t n) {
    if (client_ < 0) {
        accept_client();
        return 0;
    }
    size_t got = 0;
    std::vector<uint8_t> bytes;
    std::vector<telnet::Command> commands;
    bool after_data = false; // the last byte was data: the decoder waits for the next one
    while (got < n) {
        uint8_t byte;
        if (after_data && recv(client_, &byte, 1, MSG_PEEK) == 1 && byte == telnet::IAC) break;
        iovec iov{&byte, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        ssize_t r;
        do {
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            r = recvmsg(client_, &msg, 0);
        } while (r < 0 && errno == EINTR);
        if (r == 0 || (r < 0 && errno != EAGAIN)) {
            drop_client(r == 0 ? "closed" : "failed");
            break;
        }
        if (r < 0) break;
        bytes.clear();
        commands.clear();
        decoder_.feed(&byte, 1, bytes, commands);
        const double t = arrival(msg, now());
        const bool was_low = dtr_low_;
        for (const telnet::Command& c : commands) command(c, t);
        for (uint8_t b : bytes) data[got++] = b;
        after_data = !bytes.empty();
        if (was_low && !dtr_low_) break;
    }
    return ssize_t(got);
}

ssize_t NetLine::write(const uint8_t* data, size_t n) {
    if (client_ < 0) return ssize_t(n); // nobody listening: the bytes are gone, as on an open wire
    std::vector<uint8_t> out;
    // Escaping doubles each 0xFF byte, so out can be longer than n; the result is therefore given
    // in the caller's bytes and not in those sent.
    telnet::escape(data, n, out);
    ssize_t r = send(client_, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return r < 0 ? r : ssize_t(n);
}

} // namespace unit
