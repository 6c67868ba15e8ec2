// Flooding ports for the tests: a server and a pty that write as fast as the kernel takes bytes.
#include "tests/link/flood_sources.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace linktest {
namespace {

constexpr uint8_t IAC = 255, WILL = 251, WONT = 252, DO = 253;

// 64 KiB of xorshift bytes, a new block each call.
const std::vector<uint8_t>& random_block(uint64_t& state) {
    static thread_local std::vector<uint8_t> block(65536);
    for (uint8_t& b : block) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        b = uint8_t(state >> 32);
    }
    return block;
}

// Negotiations without end: options refused each time they come (5, 24) and one turned on and off
// (SGA), so that every request wants an answer.
const std::vector<uint8_t>& negotiation_block() {
    static const std::vector<uint8_t> block = [] {
        const uint8_t one[] = {IAC, WILL, 5, IAC, DO, 24, IAC, WILL, 3, IAC, WONT, 3};
        std::vector<uint8_t> b;
        while (b.size() + sizeof one <= 65536) b.insert(b.end(), one, one + sizeof one);
        return b;
    }();
    return block;
}

// Writes block to fd as far as it takes it within 10 ms, dropping whatever comes back; false when
// the other side has gone.
bool pour(int fd, const std::vector<uint8_t>& block, std::atomic<uint64_t>& sent) {
    size_t at = 0;
    while (at < block.size()) {
        pollfd pf{fd, POLLIN | POLLOUT, 0};
        if (poll(&pf, 1, 10) <= 0) return true;
        if (pf.revents & POLLIN) {
            char drop[4096];
            ssize_t r = read(fd, drop, sizeof drop);
            if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) return false;
        }
        if (pf.revents & (POLLHUP | POLLERR)) return false;
        if (!(pf.revents & POLLOUT)) continue;
        ssize_t w = send(fd, block.data() + at, block.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0 && errno == ENOTSOCK) w = write(fd, block.data() + at, block.size() - at); // a pty
        if (w > 0) {
            at += size_t(w);
            sent.fetch_add(uint64_t(w));
        } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace

FloodServer::FloodServer(Flood kind) : kind_(kind) {
    listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listen_fd_, 4) != 0 || getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (listen_fd_ >= 0) close(listen_fd_);
        listen_fd_ = -1;
        return;
    }
    url_ = "rfc2217://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    thread_ = std::thread([this] { serve(); });
}

FloodServer::~FloodServer() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    if (listen_fd_ >= 0) close(listen_fd_);
}

void FloodServer::serve() {
    while (!stop_.load()) {
        pollfd pf{listen_fd_, POLLIN, 0};
        if (poll(&pf, 1, 20) <= 0) continue;
        int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;
        flood(fd);
        close(fd);
    }
}

// Takes the com port option the client asks for, then floods until the client goes.
void FloodServer::flood(int fd) {
    const std::vector<uint8_t> agree = {IAC, DO, 44};
    if (!pour(fd, agree, sent_)) return;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    while (!stop_.load())
        if (!pour(fd, kind_ == Flood::RandomBytes ? random_block(state) : negotiation_block(), sent_)) return;
}

FloodingPty::FloodingPty() : thread_([this] { flood(); }) {}

FloodingPty::~FloodingPty() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}

// While no program holds the slave open the master's writes fail: it tries again a moment later.
void FloodingPty::flood() {
    uint64_t state = 0x2545F4914F6CDD1Dull;
    while (!stop_.load())
        if (!pour(pty_.master(), random_block(state), sent_)) usleep(1000);
}

} // namespace linktest
