// kivunit's network line read late, as a unit held up on a loaded machine reads it: a reset whose
// DTR on came before the unit looked at the line is still a reset, taken before the bytes that
// follow it; bytes and a change of the line that came in one go are taken in the order they came;
// a glitch is no reset.
#include "platform/posix/telnet.h"
#include "tests/link/test_support.h"
#include "unit/net_line.h"
#include "unit/timeline.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace linktest;

namespace {

double monotonic_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const std::vector<uint8_t> kDtrOff = telnet::set_control(telnet::CONTROL_DTR_OFF);
const std::vector<uint8_t> kDtrOn = telnet::set_control(telnet::CONTROL_DTR_ON);

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The unit's line with a client on loopback, and the unit's loop over it: each turn reads, then
// takes the line, then the data, as kivunit does.
class LateUnit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(timeline.open(win.path() + "/unit.jsonl"));
        line = std::make_unique<unit::NetLine>(timeline, monotonic_s());
        std::string error;
        ASSERT_TRUE(line->listen("127.0.0.1", "0", error)) << error;
        const std::string& address = line->address();
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(std::stoi(address.substr(address.rfind(':') + 1))));
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        const int listener = line->poll_fd();
        client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_TRUE(wait_for([&] { return turn(), line->poll_fd() != listener; }, 5000)); // accepted
        seen.clear();
    }
    void TearDown() override {
        if (client >= 0) close(client);
    }
    // The client's bytes, once all of them wait at the unit's side.
    void send_bytes(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
        ASSERT_TRUE(wait_for([&] {
            uint8_t buf[512];
            return recv(line->poll_fd(), buf, sizeof buf, MSG_PEEK | MSG_DONTWAIT) >= ssize_t(bytes.size());
        }, 5000));
    }
    // One turn of the unit's loop; what it saw goes into seen: "reset", the rate when it changes,
    // and the data bytes.
    void turn() {
        uint8_t buf[4096];
        const ssize_t n = line->read(buf, sizeof buf);
        look();
        for (ssize_t i = 0; i < n; ++i) seen.push_back("data " + std::to_string(buf[i]));
    }
    void look() {
        if (!line->take_line_change()) return;
        const uint32_t baud = line->line().baud;
        if (baud != last_baud) seen.push_back(baud == 0 ? "reset" : "rate " + std::to_string(baud));
        last_baud = baud;
    }
    void turns(int n) {
        for (int i = 0; i < n; ++i) turn();
    }

    TempWindir win;
    unit::Timeline timeline;
    std::unique_ptr<unit::NetLine> line;
    int client = -1;
    uint32_t last_baud = 9600;
    std::vector<std::string> seen;
};

} // namespace

TEST_F(LateUnit, TakesAResetThatEndedBeforeItLookedAndThenTheBytesAfterIt) {
    send_bytes(kDtrOff);
    turn(); // DTR off, held too short yet for a reset
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    send_bytes(kDtrOn + std::vector<uint8_t>{0x11, 0x22});
    turns(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"reset", "rate 9600", "data 17", "data 34"}));
}

TEST_F(LateUnit, TakesBytesBeforeTheChangeOfTheLineThatFollowsThem) {
    send_bytes(std::vector<uint8_t>{0x01, 0x02} + telnet::set_baudrate(4800) + std::vector<uint8_t>{0x03});
    turns(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"data 1", "data 2", "rate 4800", "data 3"}));
}

TEST_F(LateUnit, AGlitchIsNoReset) {
    send_bytes(kDtrOff + kDtrOn + std::vector<uint8_t>{0x05});
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    turns(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"data 5"}));
}
