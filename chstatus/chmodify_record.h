// The record parser of the channel status modifier: the unit's 99-byte input records, checked,
// into the two input blocks and the debounced status code.
#pragma once

#include "chstatus/chstatus.h"
#include "chstatus/chstatus_record.h"

#include <cstdint>

// Record: 0xFF sync, then 98 bytes of one nibble each (only the low nibble counts):
//   1 ... 96  24 groups of 4 nibbles: even groups carry two bytes of subframe 1, odd groups two
//             bytes of subframe 2; each byte low nibble first
//   97        status code, debounced: an error shows after two records, clears after two clean
//   98        check byte: its low nibble equals that of the sum of all bytes below 0x10 since the
//             sync byte, itself included when below 0x10
constexpr int CMREC_LENGTH = 99;
constexpr RecordLayout kChModifyRecord{CMREC_LENGTH - 1, CHREC_LIMIT};

// The record's frame (its position stops at 240 until the next sync byte) and what its bytes have
// carried so far.
struct ChModifyParser : RecordFrame {
    int16_t idx[2] = {}; // next byte of each subframe's block
    uint8_t blocks[2][CH_BLOCK] = {};
    uint8_t ErCt = 0;    // 0 ... 3
    uint8_t Error = 0;   // the status code passed on
};
extern ChModifyParser cmrec;
void reset_chmodify_parser();

struct ChModifyRecord {
    uint8_t blocks[2][CH_BLOCK];
    uint8_t Error;
};

// Takes one received byte; returns 1 and fills *record (when not null) when the byte completes
// a record that passes its check, else 0.
int16_t ChModify_RecByte(ChModifyParser& parser, uint8_t b, ChModifyRecord* record);
