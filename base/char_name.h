// How a message names one character of the program's 8-bit character set.
#pragma once

#include <cstdint>
#include <string>

// The character in double quotes with its code, "é" (0xE9); a character without a sign of its
// own (a control character, a space) by its code alone, 0x09.
std::string Char_Name(uint8_t c);
