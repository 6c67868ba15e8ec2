// The line settings of the pty as the unit sees them: rate (0 while the PC holds DTR low, which
// on a pty is speed B0), data bits, stop bits, parity.
#pragma once

#include <cstdint>

namespace unit {

struct LineMode {
    uint32_t baud = 0;
    int bits = 8;
    int stop = 1;
    char parity = 'n';
    friend bool operator==(const LineMode&, const LineMode&) = default;
};

// The boot loader's download format: 9600 or 19200 baud, 8 data bits, 2 stop bits, no parity.
constexpr bool is_download_format(const LineMode& m) {
    return (m.baud == 9600 || m.baud == 19200) && m.bits == 8 && m.stop == 2 && m.parity == 'n';
}
// The programs' record format: 4800 baud, 8 data bits, 1 stop bit, no parity.
constexpr bool is_record_format(const LineMode& m) {
    return m.baud == 4800 && m.bits == 8 && m.stop == 1 && m.parity == 'n';
}

} // namespace unit
