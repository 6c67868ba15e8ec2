// The modifier's raw edits: the block sent, synchronised both ways with the item selections.
#include "chstatus/chmodify_raw.h"
#include "link/cs_crcc.h"

#include <cstring>

ChModifyRaw chmodraw;

void reset_chmodify_raw() { chmodraw = ChModifyRaw{}; }

namespace {

// The selections (and data fields) of the output state as the blocks read; what no item
// describes keeps the placeholder.
void selections_from_blocks(OutStateT& out, const uint8_t (*blocks)[CH_BLOCK]) {
    InStateT read;
    ChModify_Decode(read, blocks[0], blocks[1], CHS_OK, 1);
    out.professional = read.professional;
    for (int sf = 0; sf < 2; ++sf) {
        ChModOut& o = out.sf[sf];
        const ChModIn& in = read.sf[sf];
        if (!read.professional) {
            for (int row = 1; row <= CON_ITEM_ROWS; ++row) o.con[row] = in.sel[row];
            continue;
        }
        for (int row = 1; row <= PRO_ITEM_ROWS; ++row) o.pro[row] = in.sel[row];
        std::memcpy(o.origin, in.origin, CM_FIELD);
        std::memcpy(o.destination, in.destination, CM_FIELD);
        o.sample = in.sample;
        o.time = in.time;
        std::memcpy(o.reliable, in.reliable, sizeof o.reliable);
        o.mainaudio = in.mainaudio;
    }
}

void follow_crcc(ChModifyRaw& raw) {
    for (int sf = 0; sf < 2; ++sf)
        if ((raw.block[sf][0] & 0x01) && !raw.typed[sf]) raw.block[sf][23] = cs_crcc(raw.block[sf], 23);
}

} // namespace

void ChModify_SentBlocks(const OutStateT& out, ChModifyRaw& raw, uint8_t (*blocks)[CH_BLOCK]) {
    for (int sf = 0; sf < 2; ++sf) ChModify_Block(out, sf, blocks[sf]);
    if (!raw.active) return;
    // A dialog changed the selections since: the bits it changed change in the sent block too.
    for (int sf = 0; sf < 2; ++sf) {
        for (int k = 0; k < CH_BLOCK; ++k)
            if (k < 23 || !raw.typed[sf]) raw.block[sf][k] ^= uint8_t(raw.base[sf][k] ^ blocks[sf][k]);
        std::memcpy(raw.base[sf], blocks[sf], CH_BLOCK);
    }
    follow_crcc(raw);
    std::memcpy(blocks, raw.block, sizeof raw.block);
}

void ChModify_SetRawByte(OutStateT& out, ChModifyRaw& raw, int sf, int byte, uint8_t value) {
    if (sf < 0 || sf > 1 || byte < 0 || byte >= CH_BLOCK) return;
    if (!raw.active) {
        uint8_t now[2][CH_BLOCK];
        for (int s = 0; s < 2; ++s) ChModify_Block(out, s, now[s]);
        std::memcpy(raw.block, now, sizeof now);
        raw.active = true;
    }
    raw.block[sf][byte] = value;
    if (byte == 23) raw.typed[sf] = true;
    follow_crcc(raw);
    selections_from_blocks(out, raw.block);
    for (int s = 0; s < 2; ++s) ChModify_Block(out, s, raw.base[s]);
}

void ChModify_AutoCrcc(ChModifyRaw& raw) {
    raw.typed[0] = raw.typed[1] = false;
    follow_crcc(raw);
}
