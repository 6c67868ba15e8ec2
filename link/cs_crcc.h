// The CRCC that a professional channel status block carries in byte 23: x^8 + x^4 + x^3 + x^2 + 1
// over the block's bits in the order they go on the line (byte 0 first, least significant bit of
// each byte first), the register preset to all ones. Over bytes 0 ... 22 it gives byte 23; over all
// 24 bytes of a block with a right CRCC it gives 0. Pure: the unit's stand-in uses it too.
#pragma once

#include <cstdint>

inline uint8_t cs_crcc(const uint8_t* bytes, int n) {
    uint8_t reg = 0xFF;
    for (int i = 0; i < n; ++i)
        for (int bit = 0; bit < 8; ++bit) {
            const unsigned data = (bytes[i] >> bit) & 1u;
            reg = ((reg ^ data) & 1u) ? uint8_t((reg >> 1) ^ 0xB8) : uint8_t(reg >> 1);
        }
    return reg;
}
