// Channel status records: position counting, nibble assembly, status debounce and the check byte.
#include "chstatus/chstatus_record.h"

#include <cstring>

ChStatusParser chrec;

void reset_chstatus_parser() { chrec = ChStatusParser{}; }

int16_t ChStatus_RecByte(ChStatusParser& p, uint8_t b, ChStatusRecord* record) {
    const FramedByte f = frame_byte(p, b, kChStatusRecord);
    const int pos = f.pos;
    // Every position up to the status carries one nibble in its low bits; a stray byte of 0x10 or
    // more (not summed, so the check cannot catch it) must not reach the decoder whole.
    const uint8_t nibble = b & 0x0F;
    if (pos == 1 || pos == 97) p.blockidx = p.flagidx = 0;
    if (pos >= 1 && pos <= 192) {
        const int sf = pos <= 96 ? 0 : 1;
        const int nib = pos - 1;
        // Nibbles 0-3 of each group of 8 belong to the block, 4-7 to the alternation flags.
        uint8_t* bytes = (nib % 8 < 4) ? p.blocks[sf] : p.alts[sf];
        int16_t& idx = (nib % 8 < 4) ? p.blockidx : p.flagidx;
        if (idx < CH_BLOCK) {
            if (nib % 2 == 0) {
                bytes[idx] = nibble;
            } else {
                bytes[idx] = uint8_t(bytes[idx] + nibble * 16);
                ++idx;
            }
        }
    } else if (pos >= 193 && pos <= 200) {
        p.count = (uint32_t(nibble) << 28) + p.count / 16;
    } else if (pos == 201) {
        // Debounce: three erroneous records in a row show the code, two clean ones clear it.
        debounce_status(p.ErCt, p.Error, nibble, nibble != 0, StatusDebounce{3, 3, 2});
    } else if (pos == 202) {
        if (!f.accepted) return 0;
        if (p.count == 0) p.count = 1;
        if (record) {
            std::memcpy(record->blocks, p.blocks, sizeof record->blocks);
            std::memcpy(record->alts, p.alts, sizeof record->alts);
            record->count = p.count;
            record->Error = p.Error;
        }
        return 1;
    }
    return 0;
}
