// The modifier's state, its defaults, the decoding of input blocks into item selections and the
// texts of the table cells.
#include "chstatus/chmodify.h"
#include "chstatus/value_text.h"

#include <cstdio>
#include <cstring>

// Turns received channel status blocks into item numbers for each table row, and item numbers back
// into cell text. Decoding takes the format from the first block, then looks up each row in that
// format's item table, with item 0 standing for a field that matched nothing. Output and input
// sides have separate selections but share one routine for the cell texts. Row order matters while
// decoding, because an earlier row decides how a later one is read.
ChModifyState chmodify;
// Both references alias members of chmodify, so a reset must assign into that object for them to
// stay valid.
OutStateT& OutState = chmodify.out;
InStateT& InState = chmodify.in;

void ChModify_DefaultOut(OutStateT& out) {
    for (ChModOut& s : out.sf) {
        std::memcpy(s.con, ConDefaults, sizeof s.con);
        std::memcpy(s.pro, ProDefaults, sizeof s.pro);
        std::memset(s.origin, 0, sizeof s.origin);
        std::memcpy(s.origin, "KIV1", 4);
        std::memset(s.destination, 0, sizeof s.destination);
        std::memcpy(s.destination, "    ", 4);
        s.sample = 0;
        s.time = 0;
        for (uint16_t& r : s.reliable) r = 1;
        // Derived from the selected AUX item, so that the flag and the selection agree from the
        // start.
        s.mainaudio = ProItems[s.pro[PRO_ROW_AUX]].flag;
    }
}

// Finds the item of the wanted family that has the same value bits as the given item. An item that
// is no word length item counts as 0x08, which is also the fallback when the family lacks the
// bits; 0 results if it lacks 0x08 too.
uint16_t ChModify_WordLengthIn(uint16_t item, uint16_t family) {
    const uint8_t bits = item > 0 && item < PRO_ITEMS && ProItems[item].row == PRO_ROW_WORD_LENGTH
                             ? ProItems[item].value
                             : uint8_t(0x08);
    uint16_t fallback = 0;
    for (uint16_t i = 1; i < PRO_ITEMS; ++i) {
        const ChItem& it = ProItems[i];
        if (it.row != PRO_ROW_WORD_LENGTH || it.flag != family) continue;
        if (it.value == bits) return i;
        if (it.value == 0x08) fallback = i;
    }
    return fallback;
}

// The family has to be updated first, since the word length is then looked up in it. Call this
// after the AUX selection changes.
void ChModify_ResolveWordLength(ChModOut& s) {
    s.mainaudio = s.pro[PRO_ROW_AUX] < PRO_ITEMS ? ProItems[s.pro[PRO_ROW_AUX]].flag : 0;
    s.pro[PRO_ROW_WORD_LENGTH] = ChModify_WordLengthIn(s.pro[PRO_ROW_WORD_LENGTH], s.mainaudio);
}

void reset_chmodify_state() {
    chmodify = ChModifyState{};
    ChModify_DefaultOut(chmodify.out);
    for (ChModIn& s : chmodify.in.sf) s = ChModIn{};
}

namespace {

// The first item of the row whose bits match the byte, 0 when none does. With a family given
// (0 or 1), only items of that family are considered.
uint16_t match(const ChItem* items, int count, int row, const uint8_t* block, int family) {
    for (int i = 1; i < count; ++i) {
        const ChItem& it = items[i];
        // Bits outside the mask are ignored: with mask 0x0C and value 0x04, a byte of 0xF5 matches
        // because 0xF5 & 0x0C is 0x04.
        if (it.row != row || (block[it.byte] & it.mask) != it.value) continue;
        if (family >= 0 && it.flag != family) continue;
        return uint16_t(i);
    }
    return 0;
}

// Four characters of the block as text, each held to 7 bits.
void chars(const uint8_t* bytes, char* field) {
    std::memset(field, 0, CM_FIELD);
    for (int i = 0; i < 4; ++i) field[i] = char(bytes[i] & 0x7F);
}

// Least significant byte first: 80 BB 00 00 gives 0x0000BB80, which is 48000.
uint32_t u32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void decode_consumer(ChModIn& s, const uint8_t* block) {
    s.cross[KEY_WORD_LENGTH] = 0;
    // A category that matches nothing has no inverted generation bit.
    s.invertedL = 0;
    // Ascending order is required: the category in row 5 sets invertedL before the generation in
    // row 6 uses it.
    for (int row = 1; row <= CON_ITEM_ROWS; ++row) {
        uint16_t item = match(ConItems, CON_ITEMS, row, block, -1);
        if (item) {
            if (row == CON_ROW_CATEGORY) s.invertedL = ConItems[item].flag;
            // With an inverted category the two generation items change places, so the selection
            // holds the meaning and not the raw bit.
            if (row == CON_ROW_GENERATION && s.invertedL)
                item = item == CON_ITEM_ORIGINAL ? CON_ITEM_NO_ORIGINAL : CON_ITEM_ORIGINAL;
            s.cross[ConItems[item].key] = ConItems[item].index;
        }
        s.sel[row] = item;
    }
}

void decode_professional(ChModIn& s, const uint8_t* block) {
    // An AUX use that matches nothing selects the family without main audio.
    s.mainaudio = 0;
    // The AUX row 7 must precede the word length row 8, whose match is limited to the family that
    // mainaudio names.
    for (int row = 1; row <= PRO_ITEM_ROWS; ++row) {
        const uint16_t item = match(ProItems, PRO_ITEMS, row, block, row == PRO_ROW_WORD_LENGTH ? s.mainaudio : -1);
        if (item) {
            if (row == PRO_ROW_AUX) s.mainaudio = ProItems[item].flag;
            if (row != PRO_ROW_WORD_LENGTH) s.cross[ProItems[item].key] = ProItems[item].index;
        }
        s.sel[row] = item;
    }
    chars(block + 6, s.origin);
    chars(block + 10, s.destination);
    s.sample = u32(block + 14);
    s.time = u32(block + 18);
    // A set bit means unreliable, so it is stored inverted: 0x20 in byte 22 gives 1, 0, 1, 1.
    for (int i = 0; i < 4; ++i) s.reliable[i] = (block[22] & (0x10 << i)) ? 0 : 1;
}

void copy_text(char* text, const char* from) { std::snprintf(text, CH_VALUE_LEN, "%s", from); }

} // namespace

void ChModify_Decode(InStateT& in, const uint8_t* block1, const uint8_t* block2, uint8_t status, uint16_t ignerr) {
    // On these errors only the code is stored and the earlier selections stay. A nonzero ignerr
    // decodes the blocks regardless.
    if ((status == CHS_RECEIVE || status == CHS_RECEIVE2 || status == CHS_NOLOCK) && !ignerr) {
        in.error = status;
        return;
    }
    in.error = 0;
    // Bit 0 of the first block sets the format for both subframes, even if the second block's bit
    // differs.
    in.professional = block1[0] & 0x01;
    const uint8_t* blocks[2] = {block1, block2};
    for (int sf = 0; sf < 2; ++sf) {
        if (in.professional)
            decode_professional(in.sf[sf], blocks[sf]);
        else
            decode_consumer(in.sf[sf], blocks[sf]);
    }
}

namespace {

// The cell text of a row for selections sel in the given format, with the data fields of
// professional rows 10 ... 13.
void cell_text(uint16_t professional, const uint16_t* sel, const char* origin, const char* destination,
               uint32_t sample, uint32_t time, int row, char* text) {
    // Rows that no branch below fills, such as consumer rows 11 to 13, stay empty.
    text[0] = 0;
    if (row == 0) {
        copy_text(text, professional ? "Professional" : "Consumer");
    } else if (!professional) {
        if (row <= CON_ITEM_ROWS && sel[row] < CON_ITEMS) copy_text(text, ConItems[sel[row]].text);
    } else if (row <= PRO_ITEM_ROWS) {
        if (sel[row] < PRO_ITEMS) copy_text(text, ProItems[sel[row]].text);
    } else if (row == PRO_ROW_ORIGIN) {
        // The precision stops the read after four characters.
        std::snprintf(text, CH_VALUE_LEN, "%.4s", origin);
    } else if (row == PRO_ROW_DESTINATION) {
        std::snprintf(text, CH_VALUE_LEN, "%.4s", destination);
    } else if (row == PRO_ROW_SAMPLE) {
        Value_Text(sample, text, 0);
    } else if (row == PRO_ROW_TIME) {
        Value_Text(time, text, 1);
    }
}

} // namespace

void ChModify_OutText(const OutStateT& out, int sf, int row, char* text) {
    const ChModOut& s = out.sf[sf];
    cell_text(out.professional, out.professional ? s.pro : s.con, s.origin, s.destination, s.sample, s.time, row,
              text);
}

void ChModify_InText(const InStateT& in, int sf, int row, char* text) {
    // During an error the header cell carries the message and the other rows are blank, which
    // hides the selections kept from the last decoded block.
    if (in.error) {
        text[0] = 0;
        if (row == 0) copy_text(text, in.error == CHS_NOLOCK ? "<<< no lock error >>>" : "<<< receive error >>>");
        return;
    }
    const ChModIn& s = in.sf[sf];
    cell_text(in.professional, s.sel, s.origin, s.destination, s.sample, s.time, row, text);
}
