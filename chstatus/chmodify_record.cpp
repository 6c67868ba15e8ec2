// Modifier records: position counting, the interleaved subframe bytes, the status debounce and
// the check byte.
#include "chstatus/chmodify_record.h"

#include <cstring>

ChModifyParser cmrec;

void reset_chmodify_parser() { cmrec = ChModifyParser{}; }

int16_t ChModify_RecByte(ChModifyParser& p, uint8_t b, ChModifyRecord* record) {
    const FramedByte f = frame_byte(p, b, kChModifyRecord);
    if (f.pos == 0) p.idx[0] = p.idx[1] = 0;
    // Every data position carries 4 bits: a stray high nibble must not reach the blocks.
    const uint8_t nibble = b & 0x0F;

    const int pos = f.pos;
    if (pos >= 1 && pos <= 96) {
        const int n = pos - 1;
        const int sf = (n / 4) % 2;
        int16_t& idx = p.idx[sf];
        if (idx < CH_BLOCK) {
            if (n % 2 == 0) {
                p.blocks[sf][idx] = nibble;
            } else {
                p.blocks[sf][idx] = uint8_t(p.blocks[sf][idx] + nibble * 16);
                ++idx;
            }
        }
    } else if (pos == 97) {
        // Debounce: two erroneous records show the code, two clean ones clear it.
        debounce_status(p.ErCt, p.Error, nibble, nibble != 0, StatusDebounce{3, 2, 2});
    } else if (pos == 98) {
        if (!f.accepted) return 0;
        if (record) {
            std::memcpy(record->blocks, p.blocks, sizeof record->blocks);
            record->Error = p.Error;
        }
        return 1;
    }
    return 0;
}
