// What the PC's receiver makes of characters the unit sends at another rate than the line's: each
// byte goes out as 8N1 at the unit's rate, and a receiver set to the line's rate samples that level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace unit {

struct ReceivedChar {
    uint8_t value = 0;          // the data bits as sampled; a break (all low) reads as 0x00
    bool framing_error = false; // the stop bit was sampled low
    double at = 0;              // seconds from the first start bit to the stop bit's sample
};

// The characters a receiver at rx_baud (8 data bits, 1 stop bit, no parity) takes from the bytes
// sent back to back at tx_baud, with the line idle (high) before and after. The receiver takes a
// start bit at the first low level while it waits, checks it at its middle (high there: a glitch,
// it waits again), samples each data bit and the stop bit at their middles and waits again right
// after the stop bit's sample. The line changes only at the sender's bit edges; a sample taken at
// an edge sees the bit that begins there. Times are kept as exact integers, so the result does not
// depend on rounding.
std::vector<ReceivedChar> receive_at_rate(const uint8_t* data, size_t n, uint32_t tx_baud, uint32_t rx_baud);

// Seconds from the first start bit until the sender's last stop bit has ended and the receiver has
// taken its last character: how long the line is busy with the bytes.
double busy_seconds(const std::vector<ReceivedChar>& got, size_t n, uint32_t tx_baud);

} // namespace unit
