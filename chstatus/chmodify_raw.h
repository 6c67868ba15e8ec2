// Raw editing of the modifier's output: bytes set and bits toggled by hand in the block that is
// sent. The item selections follow the edited block, and later edits of the selections carry over
// onto it without losing the hand-set bits. A professional block's CRCC follows automatically
// unless the user typed it.
#pragma once

#include "chstatus/chmodify.h"

#include <cstdint>

struct ChModifyRaw {
    bool active = false;            // the block was edited by hand since the start or the last load
    uint8_t block[2][CH_BLOCK] = {}; // what is sent
    uint8_t base[2][CH_BLOCK] = {};  // what the selections gave when the block was last synchronised
    bool typed[2] = {};              // byte 23 is the user's, not the CRCC
};
extern ChModifyRaw chmodraw;
// Back to blocks made from the selections alone (function start, file load).
void reset_chmodify_raw();

// The two blocks the modifier sends now, for the output state `out` and the raw edits.
void ChModify_SentBlocks(const OutStateT& out, ChModifyRaw& raw, uint8_t (*blocks)[CH_BLOCK]);
// Sets byte `byte` of subframe sf's sent block; byte 23 of a professional block becomes a typed
// CRCC. The output state's selections are taken from the edited block (the table and the dialogs
// then show it).
void ChModify_SetRawByte(OutStateT& out, ChModifyRaw& raw, int sf, int byte, uint8_t value);
// Every professional block's CRCC follows its bytes again.
void ChModify_AutoCrcc(ChModifyRaw& raw);
