// Channel status records as the unit sends them, built from their contents for the tests.
#pragma once

#include <cstdint>
#include <vector>

namespace chrecords {

struct Content {
    uint8_t blocks[2][24] = {};
    uint8_t alts[2][24] = {};
    uint32_t count = 3715125;
    uint8_t status = 0;
};

// The record without the check byte: sync, then one nibble per byte.
inline std::vector<uint8_t> body(const Content& c) {
    std::vector<uint8_t> r{0xFF};
    auto byte = [&](uint8_t v) {
        r.push_back(v & 0x0F);
        r.push_back(v >> 4);
    };
    for (int sf = 0; sf < 2; ++sf)
        for (int g = 0; g < 12; ++g) {
            byte(c.blocks[sf][2 * g]);
            byte(c.blocks[sf][2 * g + 1]);
            byte(c.alts[sf][2 * g]);
            byte(c.alts[sf][2 * g + 1]);
        }
    for (int i = 0; i < 8; ++i) r.push_back((c.count >> (4 * i)) & 0x0F);
    r.push_back(c.status);
    return r;
}

inline uint8_t sum_nibble(const std::vector<uint8_t>& b) {
    unsigned s = 0;
    for (uint8_t v : b)
        if (v < 0x10) s += v;
    return s & 0x0F;
}

// With the check byte the unit sends: 0x10 and the low nibble of the sum.
inline std::vector<uint8_t> record(const Content& c) {
    std::vector<uint8_t> r = body(c);
    r.push_back(0x10 | sum_nibble(r));
    return r;
}

// A record of the modifier's program: sync, 24 groups of four nibbles (two bytes of subframe 1,
// then two of subframe 2, each byte low nibble first), the status and the check byte.
inline std::vector<uint8_t> modifier_record(const uint8_t* b1, const uint8_t* b2, uint8_t status) {
    std::vector<uint8_t> r{0xFF};
    for (int g = 0; g < 24; ++g) {
        const uint8_t* b = (g % 2 ? b2 : b1) + 2 * (g / 2);
        for (int i = 0; i < 2; ++i) r.insert(r.end(), {uint8_t(b[i] & 15), uint8_t(b[i] >> 4)});
    }
    r.push_back(status);
    r.push_back(0x10 | sum_nibble(r));
    return r;
}

} // namespace chrecords
