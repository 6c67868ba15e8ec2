// Sample numbers and times of day as four two-digit groups, and back.
#include "chstatus/value_text.h"

#include <cstdio>

void Value_Text(uint32_t value, char* text, uint16_t timeformat) {
    // Least significant first: hundredths (or the last pair), then base 60 or base 100.
    unsigned long part[4];
    part[0] = value % 100;
    uint32_t rest = value / 100;
    const uint32_t base = timeformat ? 60 : 100;
    for (int i = 1; i < 4; ++i) {
        part[i] = rest % base;
        rest /= base;
    }
    if (timeformat) {
        // 24 hours and more is no time of day (also when the hours would wrap past 59).
        if (part[3] > 23 || rest != 0) {
            std::snprintf(text, 24, "Error");
            return;
        }
        std::snprintf(text, 24, "%02luh%02lum%02lus%02lu", part[3], part[2], part[1], part[0]);
    } else {
        // Digits beyond the top pair are dropped.
        std::snprintf(text, 24, "%02lu:%02lu:%02lu:%02lu", part[3], part[2], part[1], part[0]);
    }
}

uint32_t Text_Value(const char* text, uint16_t timeformat) {
    if (!text) return TEXT_VALUE_BAD;
    uint32_t result = 0;
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        while (*p && (*p < '0' || *p > '9')) ++p;
        if (!*p) return TEXT_VALUE_BAD;
        uint32_t n = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (n <= 99) n = n * 10 + uint32_t(*p - '0'); // saturates above 99: rejected anyway
        // Each group has two digits: 100 would carry into the group above and show back as
        // another value.
        if (n > 99) return TEXT_VALUE_BAD;
        if (timeformat && ((i == 0 && n > 23) || ((i == 1 || i == 2) && n > 59))) return TEXT_VALUE_BAD;
        result = result * ((timeformat && i < 3) ? 60 : 100) + n;
    }
    return result;
}
