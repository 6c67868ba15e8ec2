// Ports that send without pause, for the tests of the serial driver and of the program against
// them: a network serial port server on loopback that streams random bytes at full rate or floods
// WILL/DO negotiations, and a pty whose other end writes random bytes at full rate. Each reads and
// drops what the program sends, as a server or a device that has gone mad still would.
#pragma once

#include "tests/link/pty_pair.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace linktest {

enum class Flood { RandomBytes, Negotiations };

class FloodServer {
public:
    explicit FloodServer(Flood kind);
    ~FloodServer();
    bool listening() const { return listen_fd_ >= 0; }
    const std::string& url() const { return url_; } // the port map entry, "rfc2217://127.0.0.1:PORT"
    uint64_t sent() const { return sent_.load(); } // bytes flooded so far, over every connection

private:
    void serve();
    void flood(int fd);

    Flood kind_;
    int listen_fd_ = -1;
    std::string url_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> sent_{0};
    std::thread thread_;
};

class FloodingPty {
public:
    FloodingPty();
    ~FloodingPty();
    const std::string& slave() const { return pty_.slave(); }
    uint64_t sent() const { return sent_.load(); }

private:
    void flood();

    PtyPair pty_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> sent_{0};
    std::thread thread_;
};

} // namespace linktest
