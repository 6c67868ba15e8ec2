// Naming a character in a message.
#include "base/char_name.h"

#include <cstdio>

namespace {

// Windows-1252 has no sign at 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
bool has_sign(uint8_t c) {
    if (c <= 0x20 || c == 0x7F || c == 0xA0) return false;
    return c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

} // namespace

std::string Char_Name(uint8_t c) {
    char text[16];
    if (has_sign(c))
        std::snprintf(text, sizeof text, "\"%c\" (0x%02X)", char(c), unsigned(c));
    else
        std::snprintf(text, sizeof text, "0x%02X", unsigned(c));
    return text;
}
