// Windows-1252 to UTF-8 and back.
#include "platform/core/ansi_text.h"

#include <cstdint>
#include <cstring>

namespace {

// 0x80 ... 0x9F; the unassigned five keep their own number.
const uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// Bytes below 0x80 stay single, so plain ASCII text comes out unchanged; a null text gives an
// empty string.
std::string ansi_to_utf8(const char* text, int length) {
    std::string out;
    if (!text) return out;
    const size_t n = length < 0 ? std::strlen(text) : size_t(length);
    // A starting guess: high bytes grow to two or three, so the string may still have to enlarge
    // itself.
    out.reserve(n + n / 2);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = uint8_t(text[i]);
        const uint32_t u = (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c;
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            // Two bytes carry 5 + 6 bits: 0xE4 becomes 0xC3 0xA4.
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            // Three bytes carry 4 + 6 + 6 bits; only table entries get here. Byte 0x80 maps to
            // 0x20AC and becomes 0xE2 0x82 0xAC.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::string utf8_to_ansi(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = uint8_t(text[i]);
        uint32_t u = 0;
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
        // such as a stray continuation byte.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > text.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        u = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            const uint8_t t = uint8_t(text[i + k]);
            if ((t & 0xC0) != 0x80) ok = false;
            u = (u << 6) | (t & 0x3F);
        }
        // A broken sequence gives up just its lead byte, so a good character behind it survives:
        // 0xC3 0x41 becomes "?A".
        i += ok ? len : 1;
        if (!ok) {
            out += '?';
            continue;
        }
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out += char(u);
            continue;
        }
        // Values from 0x80 to 0x9F also go through the table, because those bytes mean other
        // characters in the 8-bit set.
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] == u) mapped = char(0x80 + k);
        out += mapped;
    }
    return out;
}
