// The serial driver's transport for a network port: connecting with a bound on the time, the
// Telnet negotiation, the com port commands behind the driver's operations, and the server's
// wire kept by the wire model.
#include "platform/posix/comm_net.h"

#include "platform/comm.h"
#include "platform/posix/comm_failure.h"
#include "platform/posix/comm_transport.h"
#include "platform/posix/telnet.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <memory>
#include <mutex>
#include <set>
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


namespace {

// The servers of this run that do not acknowledge DTR, by their port map entry.
std::mutex g_ignoring_mutex;
std::set<std::string> g_ignoring_dtr;

void note_ignores_dtr(const std::string& url) {
    std::lock_guard<std::mutex> lock(g_ignoring_mutex);
    g_ignoring_dtr.insert(url);
}

} // namespace

bool ignores_dtr(const std::string& url) {
    std::lock_guard<std::mutex> lock(g_ignoring_mutex);
    return g_ignoring_dtr.count(url) > 0;
}

namespace {

// The longest a rate switch waits for the server's wire to fall idle.
constexpr uint32_t kWireIdleBoundMs = 1000;

class NetworkPort final : public Transport {
public:
    NetworkPort(int fd, const wire::Clock& clock, const std::string& url)
        : fd_(fd), url_(url), server_acks_dtr_(ignores_dtr(url) ? Acks::No : Acks::Unknown), tx_(clock) {}
    ~NetworkPort() override { close(fd_); }

    int fd() const override { return fd_; }
    bool wakes_per_byte() const override { return false; }
    wire::Line line() const override { return tx_.line(); }

    // The server applies a new rate at once: the byte it is still shifting out must leave at the
    // old rate (the program waits before a switch anyway; this keeps the last character whole
    // when it does not).
    int set_line(const wire::Line& line) override {
        tx_.wait_idle(kWireIdleBoundMs);
        std::vector<uint8_t> out = telnet::set_baudrate(line.baud);
        for (const auto& c : {telnet::set_datasize(line.data_bits), telnet::set_parity(line.parity),
                              telnet::set_stopsize(line.stop_bits)})
            out.insert(out.end(), c.begin(), c.end());
        if (!send(out)) return IE_HARDWARE;
        tx_.set_line(line);
        return 0;
    }

    int write(const uint8_t* data, size_t n) override {
        std::vector<uint8_t> out;
        telnet::escape(data, n, out);
        if (!send(out)) return -1;
        tx_.sent(n);
        return int(n);
    }

    size_t out_queue() override { return tx_.queued(); }

    int wait_transmit_empty(uint32_t timeout_ms, const std::atomic<bool>&) override {
        return tx_.wait_queue_empty(timeout_ms) ? 0 : 1;
    }

    void purge(int queue) override {
        const uint8_t which = queue == 0 ? telnet::PURGE_TX : telnet::PURGE_RX;
        if (which & telnet::PURGE_TX) tx_.purge();
        send(telnet::purge_data(which));
    }

    // The reset pulse counts from the moment the server has DTR off: a server that reads late
    // would otherwise take the off and the on together, a glitch instead of a reset. A server that
    // does not acknowledge DTR (ser2net on a device without modem lines) is waited for once in
    // the program's run, not at every function start.
    int set_dtr(bool on) override {
        uint64_t acks_before;
        {
            std::lock_guard<std::mutex> lock(ack_mutex_);
            acks_before = dtr_off_acks_;
        }
        if (!send(telnet::set_control(on ? telnet::CONTROL_DTR_ON : telnet::CONTROL_DTR_OFF))) return -1;
        if (on || server_acks_dtr_ == Acks::No) return 0;
        std::unique_lock<std::mutex> lock(ack_mutex_);
        const bool acked = ack_arrived_.wait_for(lock, std::chrono::milliseconds(kDtrAckBoundMs),
                                                 [&] { return dtr_off_acks_ != acks_before; });
        if (server_acks_dtr_ == Acks::Unknown) {
            server_acks_dtr_ = acked ? Acks::Yes : Acks::No;
            if (!acked) note_ignores_dtr(url_);
        }
        return 0;
    }

    Received receive(size_t max, std::vector<uint8_t>& data) override {
        uint8_t buf[512];
        for (;;) {
            const ssize_t n = recv(fd_, buf, std::min(max, sizeof buf), 0);
            const int error = n < 0 ? errno : 0;
            if (error == EINTR) continue;
            if (n > 0) {
                decode(buf, size_t(n), data);
                return {size_t(n), false};
            }
            return {0, error != EAGAIN}; // the server closed the connection, or it failed
        }
    }

    // The reader's answers go out between the program's writes, never in the middle of one.
    bool send_answers() override {
        if (replies_.empty() && !answers_waiting_.load()) return true;
        std::unique_lock<std::mutex> lock(write_mutex_, std::try_to_lock);
        if (!lock) return false; // the program is writing: after it
        take_replies();
        size_t at = 0;
        while (at < answers_.size()) {
            const ssize_t w = ::send(fd_, answers_.data() + at, answers_.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) at += size_t(w);
            else if (w < 0 && errno == EINTR) continue;
            else if (w < 0 && errno == EAGAIN) break;
            else at = answers_.size(); // the connection failed: the next read or write tells
        }
        answers_.erase(answers_.begin(), answers_.begin() + long(at));
        answers_waiting_.store(!answers_.empty());
        return answers_.empty();
    }

    // The opening negotiation, until the deadline (on the monotonic clock); false when the server
    // does not answer or does not agree to the com port option.
    bool negotiate(double deadline) {
        if (!send(negotiator_.opening())) return false;
        // Wait for the server to take the com port option; data that comes meanwhile is dropped.
        std::vector<uint8_t> ignored;
        uint8_t buf[512];
        while (!negotiator_.com_port_agreed()) {
            pollfd pf{fd_, POLLIN, 0};
            int r = poll(&pf, 1, remaining_ms(deadline));
            if (r == 0) return false; // the server does not answer
            if (r < 0 && errno == EINTR) continue;
            ssize_t n = r > 0 ? recv(fd_, buf, sizeof buf, 0) : -1;
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
            if (n > 0) decode(buf, size_t(n), ignored);
            if (!send_replies()) return false;
        }
        return true;
    }

private:
    // Received bytes: data appended to out, the answers to the server's negotiation collected. A
    // server that asks without end and does not read gets no more answers than the bound holds.
    void decode(const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
        commands_.clear();
        decoder_.feed(in, n, out, commands_);
        for (const telnet::Command& c : commands_) {
            if (c.verb == telnet::SB) {
                note_acknowledgement(c); // the rest of the acknowledgements and notifications: nothing to do
                continue;
            }
            std::vector<uint8_t> reply = negotiator_.answer(c);
            if (!reply.empty() && replies_.size() + reply.size() <= kAnswerBound)
                replies_.insert(replies_.end(), reply.begin(), reply.end());
        }
    }

    // The server's acknowledgement of DTR off wakes set_dtr.
    void note_acknowledgement(const telnet::Command& c) {
        if (c.option != telnet::OPT_COM_PORT || c.payload.size() != 2 ||
            c.payload[0] != telnet::CPC_SET_CONTROL + telnet::CPC_SERVER_OFFSET || c.payload[1] != telnet::CONTROL_DTR_OFF)
            return;
        {
            std::lock_guard<std::mutex> lock(ack_mutex_);
            ++dtr_off_acks_;
        }
        ack_arrived_.notify_all();
    }

    // The reader's collected answers join those waiting to go out. Called under write_mutex_.
    void take_replies() {
        if (answers_.size() + replies_.size() <= kAnswerBound)
            answers_.insert(answers_.end(), replies_.begin(), replies_.end());
        replies_.clear();
    }

    // While opening, before the reader runs: the answers go out at once.
    bool send_replies() {
        {
            std::lock_guard<std::mutex> lock(write_mutex_);
            take_replies();
        }
        return send({});
    }

    // The program's commands and data, after the answers that wait; false when the connection
    // failed.
    bool send(const std::vector<uint8_t>& bytes) {
        std::lock_guard<std::mutex> lock(write_mutex_);
        if (!answers_.empty()) {
            if (!write_all(fd_, answers_.data(), answers_.size())) return false;
            answers_.clear();
            answers_waiting_.store(false);
        }
        return write_all(fd_, bytes.data(), bytes.size());
    }

    // Answers kept at most, those collected and those waiting each.
    static constexpr size_t kAnswerBound = 4096;
    // The longest DTR off waits for the server's acknowledgement.
    static constexpr int kDtrAckBoundMs = 250;

    int fd_;
    std::string url_;
    // The reader's: the decoder, the negotiation and the answers it has collected.
    telnet::Decoder decoder_;
    std::vector<telnet::Command> commands_;
    telnet::Negotiator negotiator_{telnet::Negotiator::Role::Client};
    std::vector<uint8_t> replies_;
    // The answers that wait to go out, between the program's writes.
    std::mutex write_mutex_;
    std::vector<uint8_t> answers_;
    std::atomic<bool> answers_waiting_{false};
    // The server's acknowledgements of DTR off, counted by the reader.
    std::mutex ack_mutex_;
    std::condition_variable ack_arrived_;
    uint64_t dtr_off_acks_ = 0;
    enum class Acks { Unknown, Yes, No } server_acks_dtr_; // the program's
    // The server's wire: bytes sent leave it at the line rate; RFC 2217 has no transmit-queue
    // count, so the driver keeps time itself.
    wire::Transmitter tx_;
};

} // namespace

} // namespace comm::net

namespace comm {

// A port on a serial device server: connected and negotiated within a bound on the time, so that
// a server that is down or mute gives "not available" instead of a hang.
std::unique_ptr<Transport> open_network_port(const std::string& url, const wire::Clock& clock, int& error) {
    error = IE_HARDWARE;
    std::string host, port, reason;
    if (!net::parse_url(url, host, port)) {
        note_failure_reason(url, "open", "not a network port HOST:PORT");
        return nullptr;
    }
    const double deadline = net::now_s() + net::kOpenTimeoutMs / 1000.0;
    int fd = net::connect_within(host, port, deadline, reason);
    if (fd < 0) {
        note_failure_reason(url, "connecting to " + host + " port " + port, reason);
        return nullptr;
    }
    auto link = std::make_unique<net::NetworkPort>(fd, clock, url);
    if (!link->negotiate(deadline)) {
        note_failure_reason(url, "the RFC 2217 negotiation with " + host, "the server did not answer it in time or closed");
        return nullptr;
    }
    return link;
}

} // namespace comm
