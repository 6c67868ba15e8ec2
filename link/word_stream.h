// Sending a DSP program given as words: the boot stream is framed while it is sent, word by word
// with a running sum, for programs that are read at run time rather than carried framed.
#pragma once

#include <cstddef>
#include <cstdint>

// Sends header, words, sum and terminator on the open port with ixmit and cxmit; the caller has
// reset the unit. before_word, when given, is told the index of each word before it goes out.
// A count outside 1 .. 2048 cannot be framed: nothing is sent and the result is false.
bool SendWordStream(const uint16_t* words, size_t n, void (*before_word)(size_t index) = nullptr);
