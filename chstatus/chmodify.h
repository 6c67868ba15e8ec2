// The channel status modifier's model: the output state the user composes, the input state the
// unit reports, and the pure work on them (decoding input blocks, building the output blocks and
// the record sent to the unit).
#pragma once

#include "chstatus/chmodify_items.h"
#include "chstatus/chstatus.h"

#include <cstdint>

constexpr int CM_FIELD = 10; // origin and destination fields: up to 4 characters and a 0
constexpr int CM_OUT_RECORD = 49;

// One subframe of the output state.
struct ChModOut {
    uint16_t con[CM_ROWS]; // selections in ConItems, rows 0 ... 13
    uint16_t pro[CM_ROWS]; // selections in ProItems
    char origin[CM_FIELD];
    char destination[CM_FIELD];
    uint32_t sample;       // sample number
    uint32_t time;         // time of day in hundredths of a second
    uint16_t reliable[4];  // origin, destination, sample number, time of day; 1 = reliable
    uint16_t mainaudio;    // flag of the row-7 item last chosen or loaded: which word lengths apply
};

struct OutStateT {
    ChModOut sf[2];
    uint16_t professional = 0; // output format of both subframes; 0 consumer
};

// One subframe of the input state.
struct ChModIn {
    uint16_t sel[CM_ROWS]; // selections in ProItems or ConItems by the input format
    char origin[CM_FIELD];
    char destination[CM_FIELD];
    uint32_t sample;
    uint32_t time;
    uint16_t reliable[4];
    uint16_t invertedL;    // the category found has the inverted generation bit
    uint16_t mainaudio;    // the AUX use found is main audio
    uint8_t cross[CM_KEYS]; // cross-format index by key
};

struct InStateT {
    ChModIn sf[2];
    uint16_t professional = 0; // input format
    uint8_t error = 0;         // 3, 5 receive error, 7 no lock; 0 none
};

// The modifier's state; everything but `out` survives a restart of the function.
struct ChModifyState {
    OutStateT out;
    InStateT in;
    uint16_t both = 1; // "Use for both channels": shared by the item and value dialogs
    // Change detection of the received records and of the demo, each with its refresh counter.
    uint8_t last[2][CH_BLOCK + 1] = {};
    uint8_t laststatus = 0xFF;
    uint8_t refresh = 0;
    uint8_t demolast[2][CH_BLOCK + 1] = {};
    uint8_t demostatus = 0xFF;
    uint8_t demorefresh = 0;
    // The cell the mouse frame was last drawn around: row 0 ... 13 and column 1 or 2 when valid.
    uint16_t hirow = 0xFFFF;
    uint16_t hicol = 0;
};
extern OutStateT& OutState;
extern InStateT& InState;
extern ChModifyState chmodify;
void reset_chmodify_state();

// The default output state: every selection, reliable flags 1, origin "KIV1", destination four
// spaces, numbers 0, the word lengths without main audio. The format is the caller's.
void ChModify_DefaultOut(OutStateT& out);

// The word length item of a family (the flag of an AUX use) for the same bits as `item`: the
// sorted lists of both families correspond position by position. Bits that the family has no
// item for ("Not indicated" under main audio) give its item of 0x08 (16 bits, or 20 bits).
uint16_t ChModify_WordLengthIn(uint16_t item, uint16_t family);
// Makes a subframe's word length one of the family of its AUX use, and its main-audio flag that
// family: the table, the block sent and the saved file then say the same.
void ChModify_ResolveWordLength(ChModOut& s);

// Decodes two input blocks into `in`. status 3, 5, 7 (unless ignerr) only sets the error code.
void ChModify_Decode(InStateT& in, const uint8_t* block1, const uint8_t* block2, uint8_t status,
                     uint16_t ignerr);
// The 24-byte block of subframe sf that the output state describes; professional blocks carry
// their CRCC in byte 23.
void ChModify_Block(const OutStateT& out, int sf, uint8_t* block);
// The 49-byte record sent to the unit: both blocks rotated right by one bit and interleaved two
// bytes at a time, then the 8-bit sum of the 48 bytes.
void ChModify_OutRecord(const uint8_t* block1, const uint8_t* block2, uint8_t* record);
// Its inverse: the two blocks of a record; returns true when the sum is right.
bool ChModify_SplitRecord(const uint8_t* record, uint8_t* block1, uint8_t* block2);

// The text a table cell shows: row 0 ... 13 of subframe sf. text: at least 32 bytes.
void ChModify_OutText(const OutStateT& out, int sf, int row, char* text);
void ChModify_InText(const InStateT& in, int sf, int row, char* text);
