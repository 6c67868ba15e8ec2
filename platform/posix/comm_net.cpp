// Network serial ports: connecting with a bound on the time, the Telnet negotiation, and the com
// port commands behind the driver's operations.
#include "platform/posix/comm_net.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace comm::net {
namespace {

// Turns an rfc2217 address into a connected, negotiated TCP link and keeps a model of when the
// server's serial wire falls idle. open_link parses the address, connects and pumps receive until
// the negotiator reports the option as agreed, all under one deadline. After that the send
// functions build Telnet bytes and pass them through send_locked, so the writer and the thread
// answering negotiations never mix their output. send_data moves wire_free_at forward, send_line
// sets the rate and character length behind it, and the queue functions work from these three
// values without asking the server.
constexpr const char* kScheme = "rfc2217://";

double now_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Clamped at 0 because poll takes a negative timeout as waiting without end. Once the deadline has
// passed, poll only looks and returns.
int remaining_ms(double deadline) { return std::max(0, int((deadline - now_s()) * 1000.0)); }

// Writes everything, waiting for room up to a second; false when the connection failed.
bool write_all(int fd, const uint8_t* p, size_t n) {
    const double deadline = now_s() + 1.0;
    while (n > 0) {
        // The socket is non-blocking, so send may take only part of the block. MSG_NOSIGNAL turns
        // a closed connection into an error instead of a SIGPIPE that would end the program.
        ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
        if (w > 0) {
            p += w;
            n -= size_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN) return false;
        pollfd pf{fd, POLLOUT, 0};
        if (poll(&pf, 1, remaining_ms(deadline)) <= 0) return false;
    }
    return true;
}

// The lock covers the whole sequence, since write_all may need several sends and another thread's
// bytes in between would split a command.
bool send_locked(Link& link, const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(link.write_mutex);
    return link.fd >= 0 && write_all(link.fd, bytes.data(), bytes.size());
}

int connect_within(const std::string& host, const std::string& port, double deadline, std::string& reason) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int gai = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (gai != 0) {
        reason = gai_strerror(gai);
        return -1;
    }
    int fd = -1;
    // Tries the resolved addresses in order until one connects. Each failure must leave fd at -1,
    // or the loop would stop and return a closed descriptor.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // EINPROGRESS is the normal answer of a non-blocking connect; the outcome is fetched
        // below.
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            reason = strerror(errno);
            close(fd);
            fd = -1;
            continue;
        }
        pollfd pf{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        // The socket turns writable when the attempt ends, whether it succeeded or failed, so
        // SO_ERROR has to tell the two apart.
        if (poll(&pf, 1, remaining_ms(deadline)) <= 0) {
            reason = "no connection within the time";
            close(fd);
            fd = -1;
        } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            reason = strerror(err ? err : errno);
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd >= 0) {
        int one = 1; // the reset pulse and the byte-wise download must not wait for coalescing
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

} // namespace

// Searching backwards from position 0 can match only at the start, which makes this a
// case-sensitive prefix test.
bool is_url(const std::string& text) { return text.rfind(kScheme, 0) == 0; }

bool parse_url(const std::string& text, std::string& host, std::string& port) {
    if (!is_url(text)) return false;
    std::string rest = text.substr(std::strlen(kScheme));
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    size_t colon;
    // An IPv6 address holds colons itself, so its port is looked for only behind the bracket. In
    // "[::1]:4000" the bracket closes at index 4, host becomes "::1" and the port starts at index
    // 6.
    if (!rest.empty() && rest[0] == '[') {
        size_t close = rest.find(']');
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') return false;
        host = rest.substr(1, close - 1);
        colon = close + 1;
    } else {
        colon = rest.rfind(':');
        if (colon == std::string::npos) return false;
        host = rest.substr(0, colon);
    }
    port = rest.substr(colon + 1);
    // At most five digits and nothing else, so stol below can neither throw nor overflow. "99999"
    // gets this far and fails the range test.
    if (host.empty() || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long p = std::stol(port);
    return p >= 1 && p <= 65535;
}

Link::~Link() {
    if (fd >= 0) close(fd);
}

bool open_link(const std::string& url, Link& link, std::string& reason) {
    std::string host, port;
    if (!parse_url(url, host, port)) {
        reason = "not a network port: " + url;
        return false;
    }
    // One deadline serves both connecting and negotiating, so time spent on the first is missing
    // from the second.
    const double deadline = now_s() + kOpenTimeoutMs / 1000.0;
    int fd = connect_within(host, port, deadline, reason);
    if (fd < 0) return false;
    // From here the link owns the descriptor: the failure returns below don't close it, the
    // destructor does.
    link.fd = fd;
    if (!send_locked(link, link.negotiator.opening())) {
        reason = "the connection failed";
        return false;
    }
    // Wait for the server to take the com port option; data that comes meanwhile is kept.
    std::vector<uint8_t> ignored;
    uint8_t buf[512];
    while (!link.negotiator.com_port_agreed()) {
        pollfd pf{fd, POLLIN, 0};
        int r = poll(&pf, 1, remaining_ms(deadline));
        if (r == 0) {
            reason = "the server does not answer";
            return false;
        }
        if (r < 0 && errno == EINTR) continue;
        // When poll itself failed, n becomes -1 and the test below reads poll's errno. A recv
        // result of 0 means the server closed its side.
        ssize_t n = r > 0 ? recv(fd, buf, sizeof buf, 0) : -1;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            reason = n == 0 ? "the server closed the connection" : strerror(errno);
            return false;
        }
        if (n > 0) receive(link, buf, size_t(n), ignored);
    }
    return true;
}

void receive(Link& link, const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
    std::vector<telnet::Command> commands;
    link.decoder.feed(in, n, out, commands);
    for (const telnet::Command& c : commands) {
        if (c.verb == telnet::SB) continue; // acknowledgements and notifications: nothing to do
        std::vector<uint8_t> reply = link.negotiator.answer(c);
        if (!reply.empty()) send_locked(link, reply);
    }
}

bool send_data(Link& link, const uint8_t* data, size_t n) {
    std::vector<uint8_t> out;
    telnet::escape(data, n, out);
    if (!send_locked(link, out)) return false;
    const double now = now_s();
    // Bytes start after those still on the wire, or now if it is idle. At 9600 baud and 10 bits,
    // 96 bytes add 0.1 s. The rate is a divisor here, so it must not be 0.
    link.wire_free_at = std::max(link.wire_free_at, now) + double(n) * link.char_bits / double(link.baud);
    return true;
}

bool send_line(Link& link, uint32_t baud, uint8_t data_bits, char parity, uint8_t stop_bits) {
    // All four commands go into one buffer and out under one lock, so nothing can come between
    // them.
    std::vector<uint8_t> out = telnet::set_baudrate(baud);
    for (const auto& c : {telnet::set_datasize(data_bits), telnet::set_parity(parity), telnet::set_stopsize(stop_bits)})
        out.insert(out.end(), c.begin(), c.end());
    if (!send_locked(link, out)) return false;
    link.baud = baud;
    // The start bit, the data bits, a parity bit unless parity is a lower-case 'n', and the stop
    // bits: 8,n,1 gives 10 and 7,e,2 gives 11. Rate and length change only after the commands were
    // sent.
    link.char_bits = 1u + data_bits + (parity == 'n' ? 0u : 1u) + stop_bits;
    return true;
}

bool send_dtr(Link& link, bool on) {
    return send_locked(link, telnet::set_control(on ? telnet::CONTROL_DTR_ON : telnet::CONTROL_DTR_OFF));
}

bool send_purge(Link& link, uint8_t which) {
    // Purged bytes will not reach the wire. With 0 the modelled queue is empty at once, and the
    // next send_data counts from the present.
    if (which & telnet::PURGE_TX) link.wire_free_at = 0;
    return send_locked(link, telnet::purge_data(which));
}

namespace {

double char_seconds(const Link& link) { return double(link.char_bits) / double(link.baud); }

// The moment the transmitter starts on the last byte sent.
double queue_empty_at(const Link& link) { return link.wire_free_at - char_seconds(link); }

} // namespace

size_t out_queue(const Link& link) {
    const double left = queue_empty_at(link) - now_s();
    if (left <= 0) return 0;
    // Rounded up, so a byte counts until its turn has come. Three bytes sent on an idle wire at
    // 9600 baud and 10 bits end after 3.125 ms; the last starts after 2.083 ms, so 2 are reported
    // at first.
    return size_t(std::ceil(left / char_seconds(link)));
}

namespace {

// Sleeps until the moment at(link) on the monotonic clock, at most timeout_ms; true when reached.
template <class Moment> bool sleep_until_moment(const Link& link, Moment at, uint32_t timeout_ms) {
    const double deadline = now_s() + timeout_ms / 1000.0;
    for (;;) {
        const double now = now_s();
        const double moment = at(link);
        // Tested before the deadline, so a timeout of 0 still reports a moment already reached.
        if (moment <= now) return true;
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(moment, deadline) - now));
    }
}

} // namespace

bool wait_out_queue_empty(const Link& link, uint32_t timeout_ms) {
    return sleep_until_moment(link, queue_empty_at, timeout_ms);
}

// Waits one character time longer than wait_out_queue_empty, until the last stop bit is out. It
// returns nothing, so a caller can't tell a timeout from an idle wire.
void wait_wire_idle(const Link& link, uint32_t timeout_ms) {
    sleep_until_moment(link, [](const Link& l) { return l.wire_free_at; }, timeout_ms);
}

} // namespace comm::net
