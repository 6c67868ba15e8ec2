// What the "Channel Status Bits" window shows, without the window: the two blocks last seen,
// the measured rate, and the log of every bit that changed since the window opened. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t CB_LOG_MAX = 100000; // log entries kept; the oldest go first

struct ChBitsChange {
    std::string time;    // wall clock, "13:04:59.250"
    uint8_t subframe;    // 0: A (subframe 1), 1: B
    uint8_t byte, bit;
    uint8_t was, now;    // 0 or 1
    std::string meaning; // "Sample frequency: 44.1 kHz -> 48 kHz"
};

struct ChBitsModel {
    bool have = false;          // a block pair has come
    uint8_t blocks[2][24] = {}; // A, B
    double measured = 0;        // Hz; 0 when none is measured (the modifier's output)
    std::vector<ChBitsChange> log;
    size_t dropped = 0;         // entries let go beyond CB_LOG_MAX
};

// Takes a new pair of blocks and the rate (0: none). Every bit that differs from the pair before
// goes into the log (the first pair only sets the blocks). changed[sf][byte] gets the bits that
// changed, for the cells to redraw; returns true when anything changed.
bool ChBits_Take(ChBitsModel& m, const uint8_t* a, const uint8_t* b, double measured, const std::string& time,
                 uint8_t (*changed)[24] = nullptr);
// The log as CSV (UTF-8, one header line: time,subframe,byte,bit,old,new,meaning).
std::string ChBits_Csv(const ChBitsModel& m);
// One log line as the window shows it, in the program's 8-bit character set.
std::string ChBits_LogLine(const ChBitsChange& c);
// What the window says of a bit: "A byte 0 bits 6-7 Sample frequency: 48 kHz".
std::string ChBits_Describe(const uint8_t* block, int subframe, int byte, int bit);
