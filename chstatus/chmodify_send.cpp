// The output blocks built from the modifier's output state, their CRCC, and the record that
// carries them to the unit.
#include "chstatus/chmodify.h"
#include "link/cs_crcc.h"

#include <cstring>

namespace {

void put32(uint8_t* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
}

// Characters of a field as they are; the bytes after its end stay 0.
void put_chars(uint8_t* b, const char* field) {
    for (int i = 0; i < 4 && field[i]; ++i) b[i] = uint8_t(field[i]);
}

} // namespace

void ChModify_Block(const OutStateT& out, int sf, uint8_t* block) {
    std::memset(block, 0, CH_BLOCK);
    const ChModOut& s = out.sf[sf];
    if (!out.professional) {
        const uint16_t category = s.con[CON_ROW_CATEGORY];
        const bool inverted = category > 0 && category < CON_ITEMS && ConItems[category].flag;
        for (int row = 1; row <= CON_ITEM_ROWS; ++row) {
            const uint16_t sel = s.con[row];
            if (sel == 0 || sel >= CON_ITEMS) continue; // nothing to set: the placeholder
            const ChItem& it = ConItems[sel];
            if (row == CON_ROW_GENERATION && inverted)
                block[it.byte] |= uint8_t(it.mask & ~it.value);
            else
                block[it.byte] |= it.value;
        }
        return;
    }
    block[0] = 0x01;
    for (int row = 1; row <= PRO_ITEM_ROWS; ++row) {
        const uint16_t sel = s.pro[row];
        if (sel == 0 || sel >= PRO_ITEMS) continue;
        block[ProItems[sel].byte] |= ProItems[sel].value;
    }
    put_chars(block + 6, s.origin);
    put_chars(block + 10, s.destination);
    put32(block + 14, s.sample);
    put32(block + 18, s.time);
    for (int i = 0; i < 4; ++i)
        if (!s.reliable[i]) block[22] |= uint8_t(0x10 << i);
    block[23] = cs_crcc(block, 23);
}

void ChModify_OutRecord(const uint8_t* block1, const uint8_t* block2, uint8_t* record) {
    // Each block rotated right by one bit: bit 0 of byte 0 goes out as bit 7 of byte 23.
    auto t = [](const uint8_t* b, int k) { return uint8_t((b[k] >> 1) | ((b[(k + 1) % CH_BLOCK] & 1) << 7)); };
    int n = 0;
    for (int p = 0; p < CH_BLOCK; p += 2) {
        record[n++] = t(block1, p);
        record[n++] = t(block1, p + 1);
        record[n++] = t(block2, p);
        record[n++] = t(block2, p + 1);
    }
    uint8_t sum = 0;
    for (int i = 0; i < n; ++i) sum = uint8_t(sum + record[i]);
    record[n] = sum;
}

bool ChModify_SplitRecord(const uint8_t* record, uint8_t* block1, uint8_t* block2) {
    uint8_t rotated[2][CH_BLOCK];
    uint8_t sum = 0;
    for (int i = 0; i < 2 * CH_BLOCK; ++i) {
        sum = uint8_t(sum + record[i]);
        const int group = i / 4, sf = (i / 2) % 2, k = 2 * group + i % 2;
        rotated[sf][k] = record[i];
    }
    // Undo the rotation: byte k's low 7 bits came down one place, its bit 0 is the top bit of
    // the byte before it.
    uint8_t* blocks[2] = {block1, block2};
    for (int sf = 0; sf < 2; ++sf)
        for (int k = 0; k < CH_BLOCK; ++k)
            blocks[sf][k] = uint8_t(((rotated[sf][k] << 1) & 0xFE) |
                                    (rotated[sf][(k + CH_BLOCK - 1) % CH_BLOCK] >> 7));
    return sum == record[2 * CH_BLOCK];
}
