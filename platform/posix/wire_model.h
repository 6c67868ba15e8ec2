// The serial line's timing as the driver models it: how long a character takes on the wire, the
// far end's transmitter of a network port (RFC 2217 has no transmit-queue count), and how many
// characters a line can have carried. Every model reads the time from the clock it is given, so a
// test drives it on a clock of its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace comm::wire {

// Seconds on a monotonic clock, and a sleep of that clock.
struct Clock {
    double (*now)();
    void (*sleep)(double seconds);
};
// The monotonic clock of the system.
extern const Clock kSteadyClock;

// The rates a port takes.
inline constexpr uint32_t kLineRates[] = {50,   75,   110,  134,  150,   200,   300,   600,    1200,
                                          1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
bool is_line_rate(uint32_t baud);

// Line settings: the rate and the character's frame.
struct Line {
    uint32_t baud = 9600;
    uint8_t data_bits = 8; // 5 ... 8
    char parity = 'n';     // n (none), e, o, m, s
    uint8_t stop_bits = 1; // 1 or 2
    friend bool operator==(const Line&, const Line&) = default;
};

// Bits of one character on the wire: the start bit, the data bits, the parity bit, the stop bits.
unsigned char_bits(const Line& line);
double char_seconds(const Line& line);

// The transmitter at the far end of a network port: bytes sent leave it one after another at the
// line's rate. The byte being shifted out is no longer queued, as on a local port, so a writer
// that waits for an empty queue keeps the wire busy without a gap and still sends byte by byte.
class Transmitter {
public:
    explicit Transmitter(const Clock& clock) : clock_(clock) {}
    // A new rate and frame applies to the bytes sent from now on.
    void set_line(const Line& line) { line_ = line; }
    const Line& line() const { return line_; }
    // n bytes handed to the far end now.
    void sent(size_t n);
    // The far end dropped what it had not sent.
    void purge() { wire_free_at_ = 0; }
    // Bytes sent that the transmitter has not started on.
    size_t queued() const;
    // Sleeps until queued() is 0, at most timeout_ms; true when it is.
    bool wait_queue_empty(uint32_t timeout_ms) const;
    // Sleeps until the last byte's stop bit is out, at most timeout_ms.
    void wait_idle(uint32_t timeout_ms) const;

private:
    bool sleep_until(double moment, uint32_t timeout_ms) const;

    Clock clock_;
    Line line_;
    double wire_free_at_ = 0; // on clock_: the last byte's stop bit is out
};

// How many characters a line can have brought: no more than its rate carries, with a store for
// those that come together (a network port's packets, a reader woken late). A port that brings
// more (a server or a pty that sends without pause) is not a line at that rate: the rest is an
// overrun.
class LineAllowance {
public:
    LineAllowance() = default;
    // Full from now on; `store` characters at least, or a second of the line if that is more.
    LineAllowance(const Clock& clock, const Line& line, size_t store);
    // What came up to now counts at the old rate.
    void set_line(const Line& line);
    // Of n characters arriving now, how many the line can have carried.
    size_t take(size_t n);

private:
    void refill();
    double capacity() const;

    Clock clock_{};
    Line line_;
    size_t store_ = 0;
    double chars_ = 0; // what the line may still bring at once
    double at_ = 0;    // chars_ counted up to this moment
};

} // namespace comm::wire
