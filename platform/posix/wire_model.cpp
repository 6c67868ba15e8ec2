// The serial line's timing: character times and the far end's transmitter.
#include "platform/posix/wire_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace comm::wire {
namespace {

// Moments closer than this are the same: sums of character times are not exact in binary.
constexpr double kSameMoment = 1e-9;

double steady_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void steady_sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

} // namespace

const Clock kSteadyClock{steady_now, steady_sleep};

bool is_line_rate(uint32_t baud) { return std::find(std::begin(kLineRates), std::end(kLineRates), baud) != std::end(kLineRates); }

// The leading 1 is the start bit: 8 data bits, no parity and 1 stop bit make 10, about 1.04 ms a
// character at 9600 baud.
unsigned char_bits(const Line& line) { return 1u + line.data_bits + (line.parity == 'n' ? 0u : 1u) + line.stop_bits; }

double char_seconds(const Line& line) { return double(char_bits(line)) / double(line.baud); }

void Transmitter::sent(size_t n) {
    // Bytes queue behind those still on the wire; on an idle wire they start now, so past idle
    // time earns nothing.
    wire_free_at_ = std::max(wire_free_at_, clock_.now()) + double(n) * char_seconds(line_);
}

size_t Transmitter::queued() const {
    // The transmitter starts on the last byte one character before the wire falls idle.
    const double left = wire_free_at_ - char_seconds(line_) - clock_.now();
    if (left <= 0) return 0;
    // Ten characters sent on an idle wire leave nine queued, as the first is already in the
    // transmitter.
    return size_t(std::ceil(left / char_seconds(line_)));
}

bool Transmitter::sleep_until(double moment, uint32_t timeout_ms) const {
    const double deadline = clock_.now() + timeout_ms / 1000.0;
    for (;;) {
        const double now = clock_.now();
        // Tested before the deadline, so a moment already reached succeeds even with a timeout of
        // 0.
        if (moment <= now + kSameMoment) return true;
        if (now >= deadline) return false;
        clock_.sleep(std::min(moment, deadline) - now);
    }
}

bool Transmitter::wait_queue_empty(uint32_t timeout_ms) const {
    return sleep_until(wire_free_at_ - char_seconds(line_), timeout_ms);
}

void Transmitter::wait_idle(uint32_t timeout_ms) const { sleep_until(wire_free_at_, timeout_ms); }

LineAllowance::LineAllowance(const Clock& clock, const Line& line, size_t store)
    : clock_(clock), line_(line), store_(store), at_(clock.now()) {
    chars_ = capacity();
}

// At least one second's worth of characters: 960 at 9600 baud with 10 bits, unless the store is
// larger.
double LineAllowance::capacity() const { return std::max(double(store_), 1.0 / char_seconds(line_)); }

void LineAllowance::refill() {
    const double now = clock_.now();
    chars_ = std::min(capacity(), chars_ + std::max(0.0, now - at_) / char_seconds(line_));
    at_ = now;
}

void LineAllowance::set_line(const Line& line) {
    // Time passed so far is credited at the old rate before the line changes.
    refill();
    line_ = line;
    chars_ = std::min(chars_, capacity());
}

size_t LineAllowance::take(size_t n) {
    refill();
    // Only whole characters are carried; from 2.7, two go and 0.7 stays for the next call.
    const size_t carried = std::min(n, size_t(chars_));
    chars_ -= double(carried);
    return carried;
}

} // namespace comm::wire
