// The program's 8-bit character set (Windows-1252, Latin-1 with extra signs in 0x80...0x9F) to
// UTF-8, for showing the system's texts on a screen that speaks Unicode.
#pragma once

#include <string>

// length < 0: up to the terminating zero. Bytes without a sign in Windows-1252 (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the control characters of the same number, as Windows maps them.
std::string ansi_to_utf8(const char* text, int length = -1);
// UTF-8 back to the 8-bit set; characters it lacks, and broken UTF-8, become "?".
std::string utf8_to_ansi(const std::string& text);
