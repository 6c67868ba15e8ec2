// The channel status checker behind kivtool: check-cs, and the bits and CRCC views of decode.
#pragma once

#include <cstdint>
#include <string>

// 48 hex digits, byte 0 first, into block; false with the reason in why.
bool Tool_ParseBlock(const char* text, uint8_t* block, std::string& why);
// decode --bits HEX: the 24 bytes, each as 8 binary digits with the fields it carries.
int Tool_DecodeBits(int argc, char** argv);
// What decode says of a block's CRCC: "right (0x32)", "wrong: ...", "none (...)" or, for a consumer
// block, "none (consumer)".
std::string Tool_CrccText(const uint8_t* block);
