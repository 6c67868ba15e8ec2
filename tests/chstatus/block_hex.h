// A channel status block as 48 lower-case hex digits, byte 0 first: the form kivunit's options
// take and its timeline writes.
#pragma once

#include "chstatus/chstatus.h"

#include <cstdint>
#include <string>

namespace cstest {

inline std::string hex(const uint8_t* b) {
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < CH_BLOCK; ++i) s += {d[b[i] >> 4], d[b[i] & 15]};
    return s;
}

} // namespace cstest
