// The reset pulse over a network port against a server that takes DTR off late (a loaded machine):
// DTR comes back on only after the server has acknowledged it off, so the server never takes the
// two together, a glitch instead of a reset.
#include "link/link.h"
#include "platform/comm.h"
#include "platform/posix/comm_net.h"
#include "platform/posix/telnet.h"
#include "tests/link/test_support.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace linktest;

namespace {

// An RFC 2217 server on loopback that agrees to the com port option, reads what comes and, on
// DTR off, is late: it looks again (and acknowledges) only after late_ms.
class LateServer {
public:
    LateServer(int late_ms, bool acknowledges) : late_ms_(late_ms), acknowledges_(acknowledges) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listen_, 1);
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        url_ = "rfc2217://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
        thread_ = std::thread([this] { serve(); });
    }
    ~LateServer() {
        stop_.store(true);
        thread_.join();
        close(listen_);
    }
    const std::string& url() const { return url_; }
    int pulses() const { return pulses_.load(); }
    // DTR offs after which the on was already there when the server looked again.
    int taken_together() const { return together_.load(); }

private:
    // One connection after the other, until the test ends.
    void serve() {
        while (!stop_.load()) {
            pollfd pf{listen_, POLLIN, 0};
            if (poll(&pf, 1, 20) > 0) session(accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC));
        }
    }
    void session(int fd) {
        if (fd < 0) return;
        const std::vector<uint8_t> agree = telnet::negotiation(telnet::DO, telnet::OPT_COM_PORT);
        send(fd, agree.data(), agree.size(), MSG_NOSIGNAL);
        telnet::Decoder decoder;
        std::vector<uint8_t> data;
        std::vector<telnet::Command> commands;
        bool low = false;
        while (!stop_.load()) {
            pollfd cf{fd, POLLIN, 0};
            if (poll(&cf, 1, 20) <= 0) continue;
            uint8_t buf[4096];
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            commands.clear();
            decoder.feed(buf, size_t(n), data, commands);
            for (const telnet::Command& c : commands) {
                if (c.verb != telnet::SB || c.payload.size() != 2 || c.payload[0] != telnet::CPC_SET_CONTROL) continue;
                if (c.payload[1] == telnet::CONTROL_DTR_OFF && !low) {
                    low = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(late_ms_));
                    uint8_t peek[4096];
                    const ssize_t waiting = recv(fd, peek, sizeof peek, MSG_PEEK | MSG_DONTWAIT);
                    const telnet::Command on{telnet::SB, telnet::OPT_COM_PORT,
                                             {telnet::CPC_SET_CONTROL, telnet::CONTROL_DTR_ON}};
                    const std::vector<uint8_t> on_bytes = telnet::subnegotiation(on.option, on.payload);
                    if (waiting > 0 && std::search(peek, peek + waiting, on_bytes.begin(), on_bytes.end()) != peek + waiting)
                        together_.fetch_add(1);
                    if (acknowledges_) {
                        const std::vector<uint8_t> ack = telnet::subnegotiation(
                            telnet::OPT_COM_PORT, {telnet::CPC_SET_CONTROL + telnet::CPC_SERVER_OFFSET, telnet::CONTROL_DTR_OFF});
                        send(fd, ack.data(), ack.size(), MSG_NOSIGNAL);
                    }
                } else if (c.payload[1] == telnet::CONTROL_DTR_ON && low) {
                    low = false;
                    pulses_.fetch_add(1);
                }
            }
        }
        close(fd);
    }

    int late_ms_;
    bool acknowledges_;
    int listen_ = -1;
    std::string url_;
    std::atomic<bool> stop_{false};
    std::atomic<int> pulses_{0}, together_{0};
    std::thread thread_;
};

class NetReset : public ::testing::Test {
protected:
    void SetUp() override { reset_system_state(); }
    void TearDown() override {
        EndComm();
        headless::reset();
    }
    TempWindir win;
};

} // namespace

// A server that does not acknowledge DTR is waited for at the first start of the run only: at the
// next one DTR comes back on after the pulse's own time, before this server looks again.
TEST_F(NetReset, AServerThatDoesNotAcknowledgeIsWaitedForOnceInTheRun) {
    LateServer server(200, false);
    win.map_port_file(2, server.url());
    EXPECT_FALSE(comm::net::ignores_dtr(server.url()));
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        serial_link.idComDev = int16_t(comm::open_comm("COM2", 4096, 16));
        ASSERT_EQ(serial_link.idComDev, 2);
        reset();
        ASSERT_TRUE(wait_for([&] { return server.pulses() == start; }, 10000));
        EXPECT_TRUE(comm::net::ignores_dtr(server.url()));
        EXPECT_EQ(server.taken_together(), start - 1);
        EndComm();
    }
}

TEST_F(NetReset, DtrComesBackOnOnlyAfterTheServerHasItOff) {
    LateServer server(100, true); // later than the 56 ms of the pulse
    win.map_port_file(2, server.url());
    serial_link.idComDev = int16_t(comm::open_comm("COM2", 4096, 16));
    ASSERT_EQ(serial_link.idComDev, 2);
    reset();
    reset();
    ASSERT_TRUE(wait_for([&] { return server.pulses() == 2; }, 10000));
    EXPECT_EQ(server.taken_together(), 0);
}
