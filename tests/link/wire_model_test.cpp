// The serial line's timing on the fake clock: a character's bits on the wire, and the far end's
// transmitter of a network port, which takes each character's time before it starts on the next.
#include "platform/headless/headless.h"
#include "platform/kernel.h"
#include "platform/posix/wire_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using comm::wire::Line;
using comm::wire::Transmitter;

namespace {

// The wire model on the headless fake clock, in its milliseconds.
double fake_now() { return kernel::get_tick_count() / 1000.0; }
void fake_sleep(double seconds) {
    kernel::wait_ticks(kernel::get_tick_count(), uint32_t(std::max(1L, std::lround(seconds * 1000))));
}
const comm::wire::Clock kFakeClock{fake_now, fake_sleep};

// At 50 baud a bit lasts 20 ms.
constexpr uint32_t kBitMs = 20;
struct Frame {
    const char* what;
    Line line;
    uint32_t bits; // start + data + parity + stop
};
const Frame kFrames[] = {
    {"8N1", {50, 8, 'n', 1}, 10}, {"8N2", {50, 8, 'n', 2}, 11}, {"8E1", {50, 8, 'e', 1}, 11},
    {"8O2", {50, 8, 'o', 2}, 12}, {"7M1", {50, 7, 'm', 1}, 10}, {"5S2", {50, 5, 's', 2}, 9},
    {"5N1", {50, 5, 'n', 1}, 7},
};

class WireModel : public ::testing::Test {
protected:
    void SetUp() override { headless::use_fake_clock(1000); }
    void TearDown() override { headless::reset(); }
};

} // namespace

TEST_F(WireModel, ACharacterTakesItsStartDataParityAndStopBits) {
    for (const Frame& f : kFrames) {
        SCOPED_TRACE(f.what);
        headless::use_fake_clock(1000);
        EXPECT_EQ(comm::wire::char_bits(f.line), f.bits);
        Transmitter tx(kFakeClock);
        tx.set_line(f.line);
        tx.sent(3);
        headless::advance_clock(f.bits * kBitMs / 2);
        EXPECT_EQ(tx.queued(), 2u); // the first is being shifted out
        EXPECT_TRUE(tx.wait_queue_empty(10000));
        EXPECT_EQ(kernel::get_tick_count(), 1000 + 2 * f.bits * kBitMs); // the last one starts
        tx.wait_idle(10000);
        EXPECT_EQ(kernel::get_tick_count(), 1000 + 3 * f.bits * kBitMs); // its stop bits are out
        EXPECT_EQ(tx.queued(), 0u);
    }
}

TEST_F(WireModel, BytesQueueBehindTheBusyWireAndAPurgeDropsThem) {
    Transmitter tx(kFakeClock);
    tx.set_line({50, 8, 'n', 2}); // 220 ms a character
    tx.sent(1);
    headless::advance_clock(1000); // the wire fell idle long ago
    tx.sent(2);                    // the first starts now, the second at 2220
    headless::advance_clock(100);
    EXPECT_EQ(tx.queued(), 1u);
    tx.sent(1); // behind the two, not from now
    EXPECT_EQ(tx.queued(), 2u);
    EXPECT_FALSE(tx.wait_queue_empty(100)); // the bound ends the wait
    EXPECT_EQ(kernel::get_tick_count(), 2200u);
    tx.wait_idle(10000);
    EXPECT_EQ(kernel::get_tick_count(), 2000u + 3 * 220);

    tx.sent(5);
    tx.purge();
    EXPECT_EQ(tx.queued(), 0u);
    const uint32_t before = kernel::get_tick_count();
    tx.wait_idle(10000);
    EXPECT_EQ(kernel::get_tick_count(), before);
}
