// The record parser of the channel status display: the unit's 203-byte records, checked, into
// blocks, alternation flags, sample-period count and the debounced status code.
#pragma once

#include "chstatus/chstatus.h"
#include "link/record_framing.h"

#include <cstdint>

// Record: 0xFF sync, then 202 bytes of one nibble each (low nibble first within every byte):
//   1 ... 96    subframe 1, 12 groups of 8 nibbles: block bytes 2g, 2g+1, then flag bytes 2g, 2g+1
//   97 ... 192  subframe 2, the same
//   193 ... 200 sample-period count, 32 bits, least significant nibble first
//   201         status code, debounced
//   202         check byte: its low nibble equals that of the sum of all bytes below 0x10 since
//               the sync byte, itself included when below 0x10
constexpr uint8_t CHREC_SYNC = kRecordSync;
constexpr int CHREC_LENGTH = 203;
constexpr uint8_t CHREC_LIMIT = 240; // the position stops here until the next sync byte
constexpr RecordLayout kChStatusRecord{CHREC_LENGTH - 1, CHREC_LIMIT};

// The record's frame and what its bytes have carried so far.
struct ChStatusParser : RecordFrame {
    int16_t blockidx = 0, flagidx = 0;
    uint8_t blocks[2][CH_BLOCK] = {};
    uint8_t alts[2][CH_BLOCK] = {};
    uint32_t count = 0;
    uint8_t ErCt = 0;  // 0 ... 3: an error shows after three bad records, clears after two good
    uint8_t Error = 0; // the status code passed on
};
// The receive operation's parser; kept across notifications and runs of the function.
extern ChStatusParser chrec;
void reset_chstatus_parser();

// An accepted record as it is handed to the decoder.
struct ChStatusRecord {
    uint8_t blocks[2][CH_BLOCK];
    uint8_t alts[2][CH_BLOCK];
    uint32_t count; // never 0
    uint8_t Error;
};

// Takes one received byte. Returns 1 and fills *record (when not null) when the byte completes a
// record that passes its check, else 0. A failing record is dropped without a trace.
int16_t ChStatus_RecByte(ChStatusParser& parser, uint8_t b, ChStatusRecord* record);
