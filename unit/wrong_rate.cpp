// The receiving UART at the line's rate, sampling characters sent at the unit's rate.
#include "unit/wrong_rate.h"

#include <algorithm>

namespace unit {
namespace {

// Time in units of 1 / (2 * tx * rx) seconds: a sent bit lasts 2 * rx units, half a received bit
// tx units, so every edge and every sample falls on an integer.
class Line {
public:
    Line(const uint8_t* data, size_t n, uint32_t rx) : data_(data), n_(n), sent_bit_(2ull * rx) {}
    uint64_t end() const { return uint64_t(n_) * 10 * sent_bit_; }
    // The level at time u: 1 high (idle, stop bit, a data bit 1), 0 low.
    int level(uint64_t u) const {
        const uint64_t k = u / sent_bit_;
        if (k >= uint64_t(n_) * 10) return 1;
        const unsigned bit = unsigned(k % 10);
        if (bit == 0) return 0;
        if (bit == 9) return 1;
        return (data_[k / 10] >> (bit - 1)) & 1;
    }
    // The first time at or after u at which the line is low; end() when it never is again.
    uint64_t next_low(uint64_t u) const {
        while (u < end()) {
            if (level(u) == 0) return u;
            u = (u / sent_bit_ + 1) * sent_bit_; // the next edge
        }
        return end();
    }

private:
    const uint8_t* data_;
    size_t n_;
    uint64_t sent_bit_;
};

} // namespace

std::vector<ReceivedChar> receive_at_rate(const uint8_t* data, size_t n, uint32_t tx_baud, uint32_t rx_baud) {
    std::vector<ReceivedChar> got;
    if (!data || n == 0 || tx_baud == 0 || rx_baud == 0) return got;
    const Line line(data, n, rx_baud);
    const uint64_t half = tx_baud; // half a received bit
    const double unit_s = 1.0 / (2.0 * double(tx_baud) * double(rx_baud));
    uint64_t u = 0;
    for (;;) {
        const uint64_t start = line.next_low(u);
        if (start >= line.end()) break;
        if (line.level(start + half) != 0) { // a glitch, not a start bit
            u = start + half;
            continue;
        }
        ReceivedChar c;
        for (unsigned i = 0; i < 8; ++i)
            c.value = uint8_t(c.value | line.level(start + (3 + 2 * i) * half) << i);
        const uint64_t stop = start + 19 * half;
        c.framing_error = line.level(stop) == 0;
        c.at = double(stop) * unit_s;
        got.push_back(c);
        u = stop;
    }
    return got;
}

double busy_seconds(const std::vector<ReceivedChar>& got, size_t n, uint32_t tx_baud) {
    if (tx_baud == 0) return 0;
    const double sent = double(n) * 10.0 / double(tx_baud);
    return got.empty() ? sent : std::max(sent, got.back().at);
}

} // namespace unit
