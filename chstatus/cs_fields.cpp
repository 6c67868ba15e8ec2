// The field tables of professional and consumer channel status blocks and the texts of their
// values. Codes are the values of the stored byte under the field's mask (bit 0 = first bit sent).
#include "chstatus/cs_fields.h"
#include "chstatus/chstatus.h"
#include "chstatus/value_text.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Describes each format as a constant table of fields and answers questions about a block by
// looking up its bits there. Cs_Fields picks the table from byte 0 bit 0; the value, text,
// reserved and equality functions then take one entry and branch on its kind. Codes are compared
// as they lie under the mask, without shifting. Category and generation are the exception: their
// texts come from ChStatus_Decode. The tables are read-only, so the pointers and references handed
// out stay valid for the whole run.
#define CODES(table) table, uint8_t(std::size(table))

const CsCode kChannelUse[] = {{0x00, "Consumer"}, {0x01, "Professional"}};
const CsCode kDataUse[] = {{0x00, "Audio"}, {0x02, "Non-audio"}};

// Professional.
const CsCode kProEmphasis[] = {{0x00, "Not indicated"}, {0x04, "None"}, {0x0C, "50/15us"}, {0x1C, "CCITT J.17"}};
const CsCode kProLock[] = {{0x00, "Locked"}, {0x20, "Unlocked"}};
const CsCode kProRate[] = {{0x00, "Not indicated"}, {0x40, "44.1 kHz"}, {0x80, "48 kHz"}, {0xC0, "32 kHz"}};
const CsCode kProMode[] = {{0x00, "Mode not indicated"}, {0x08, "Two channels"},
                           {0x04, "Single channel"},     {0x0C, "Primary/secondary"},
                           {0x02, "Stereophonic"},       {0x0A, "User defined"},
                           {0x0E, "Single channel, double rate"},
                           {0x01, "Double rate, stereo left"},
                           {0x09, "Double rate, stereo right"},
                           {0x0F, "Multichannel (byte 3)"}};
const CsCode kProUser[] = {{0x00, "Mode not indicated"},
                           {0x80, "192 bit block structure"},
                           {0x40, "AES18 (HDLC)"},
                           {0xC0, "User defined application"},
                           {0x20, "IEC 60958-3 user data"}};
const CsCode kProAux[] = {{0x00, "Not defined (max. 20 bits)"},
                          {0x04, "Main audio (max. 24 bits)"},
                          {0x02, "Single coordination signal"},
                          {0x06, "User defined application"}};
const CsCode kProAlignment[] = {{0x00, "Not indicated"}, {0x40, "SMPTE RP155 (-20 dB)"}, {0x80, "EBU R68 (-18.06 dB)"}};
const CsCode kProReference[] = {{0x00, "Not reference signal"}, {0x01, "Grade 2 reference signal"},
                                {0x02, "Grade 1 reference signal"}};
const CsCode kProRate4[] = {{0x00, "Not indicated"}, {0x08, "24 kHz"},    {0x10, "96 kHz"},
                            {0x18, "192 kHz"},       {0x48, "22.05 kHz"}, {0x50, "88.2 kHz"},
                            {0x58, "176.4 kHz"},     {0x78, "User defined"}};
const CsCode kProScaling[] = {{0x00, "None"}, {0x80, "x 1/1.001"}};

// CODES fills two members at once, the list and its length, so they cannot drift apart; entries
// without it keep a null list and length 0. The masks of each byte must cover all eight bits
// without overlap, because Cs_FieldAt takes the first entry that matches. Channel use must stay
// first, because Cs_CheckBlock skips entry 0.
const CsField kProfessional[] = {
    {0, 0, 0x01, "Channel use", CsKind::Codes, CODES(kChannelUse)},
    {0, 0, 0x02, "Data use", CsKind::Codes, CODES(kDataUse)},
    {0, 0, 0x1C, "Emphasis", CsKind::Codes, CODES(kProEmphasis)},
    {0, 0, 0x20, "Locking of source", CsKind::Codes, CODES(kProLock)},
    {0, 0, 0xC0, "Sample frequency", CsKind::Codes, CODES(kProRate)},
    {1, 1, 0x0F, "Channel mode", CsKind::Codes, CODES(kProMode)},
    {1, 1, 0xF0, "User bits mode", CsKind::Codes, CODES(kProUser)},
    {2, 2, 0x07, "AUX bits use", CsKind::Codes, CODES(kProAux)},
    {2, 2, 0x38, "Audio word length", CsKind::WordLength},
    {2, 2, 0xC0, "Alignment level", CsKind::Codes, CODES(kProAlignment)},
    {3, 3, 0xFF, "Channel number", CsKind::ProChannel},
    {4, 4, 0x03, "Reference signal", CsKind::Codes, CODES(kProReference)},
    {4, 4, 0x04, "Reserved", CsKind::Zero},
    {4, 4, 0x78, "Sample frequency (byte 4)", CsKind::Codes, CODES(kProRate4)},
    {4, 4, 0x80, "Sample frequency scaling", CsKind::Codes, CODES(kProScaling)},
    {5, 5, 0xFF, "Reserved", CsKind::Zero},
    {6, 9, 0xFF, "Origin", CsKind::Chars},
    {10, 13, 0xFF, "Destination", CsKind::Chars},
    {14, 17, 0xFF, "Sample number", CsKind::Address},
    {18, 21, 0xFF, "Time of day", CsKind::Address},
    {22, 22, 0x0F, "Reserved", CsKind::Zero},
    {22, 22, 0xF0, "Reliability flags", CsKind::Reliability},
    {23, 23, 0xFF, "CRCC", CsKind::Crcc},
};

// Consumer.
const CsCode kConCopyright[] = {{0x00, "Copyright asserted"}, {0x04, "Copyright not asserted"}};
const CsCode kConEmphasis[] = {{0x00, "None"}, {0x08, "50/15us"}};
// With a single entry, any other value of the two mode bits counts as reserved.
const CsCode kConMode[] = {{0x00, "Mode 0"}};
// Here 0x00 is a real rate and 0x01 means none, unlike the professional lists, so a consumer block
// with byte 3 at 0 states 44.1 kHz. The order of entries is free, since find_code searches them
// one by one.
const CsCode kConRate[] = {{0x00, "44.1 kHz"},  {0x01, "Not indicated"}, {0x02, "48 kHz"},
                           {0x03, "32 kHz"},    {0x04, "22.05 kHz"},     {0x06, "24 kHz"},
                           {0x08, "88.2 kHz"},  {0x0A, "96 kHz"},        {0x0C, "176.4 kHz"},
                           {0x0E, "192 kHz"},   {0x09, "768 kHz"}};
// The literals are split after \xB1 because a hex escape swallows every hex digit that follows;
// joined, the 1000 would become part of the escape. Code 0x30 is not listed and so is reserved.
const CsCode kConAccuracy[] = {{0x00, "Level II, \xB1"
                                      "1000 ppm"},
                               {0x10, "Level I, \xB1"
                                      "50 ppm"},
                               {0x20, "Level III, variable pitch"}};
const CsCode kConMaxLength[] = {{0x00, "20 bits"}, {0x01, "24 bits"}};

const CsField kConsumer[] = {
    {0, 0, 0x01, "Channel use", CsKind::Codes, CODES(kChannelUse)},
    {0, 0, 0x02, "Data use", CsKind::Codes, CODES(kDataUse)},
    {0, 0, 0x04, "Copyright", CsKind::Codes, CODES(kConCopyright)},
    {0, 0, 0x38, "Emphasis", CsKind::Codes, CODES(kConEmphasis)},
    {0, 0, 0xC0, "Mode", CsKind::Codes, CODES(kConMode)},
    {1, 1, 0x7F, "Category", CsKind::Category},
    {1, 1, 0x80, "Generation status", CsKind::Generation},
    {2, 2, 0x0F, "Source number", CsKind::Number},
    {2, 2, 0xF0, "Channel number", CsKind::Letter},
    {3, 3, 0x0F, "Sample frequency", CsKind::Codes, CODES(kConRate)},
    {3, 3, 0x30, "Clock accuracy", CsKind::Codes, CODES(kConAccuracy)},
    {3, 3, 0xC0, "Reserved", CsKind::Zero},
    {4, 4, 0x01, "Maximum word length", CsKind::Codes, CODES(kConMaxLength)},
    {4, 4, 0x0E, "Word length", CsKind::WordLength},
    {4, 4, 0xF0, "Original sample frequency", CsKind::Free},
    {5, 5, 0xFF, "Byte 5 (copy management, later editions)", CsKind::Free},
    {6, 23, 0xFF, "Reserved", CsKind::Zero},
};

#undef CODES

std::string hex2(unsigned v) {
    char t[8];
    std::snprintf(t, sizeof t, "0x%02X", v & 0xFF);
    return t;
}

// Reads the first byte of the field only; kinds that span several bytes loop over the block
// themselves. The bits stay in place: byte 0 = 0x85 under mask 0x1C gives 0x04, the code for
// "None" in kProEmphasis.
uint8_t bits_of(const uint8_t* block, const CsField& f) { return uint8_t(block[f.first] & f.mask); }

// A null result is what makes a code reserved, both in Cs_FieldReserved and in Cs_FieldText.
const CsCode* find_code(const CsField& f, uint8_t v) {
    for (int i = 0; i < f.ncodes; ++i)
        if (f.codes[i].value == v) return &f.codes[i];
    return nullptr;
}

// The word length code as a number of bits; 0 for "not indicated", -1 for a reserved code. The
// professional code lies in bits 3-5 of byte 2, the consumer one in bits 1-3 of byte 4: the same
// code two bits lower.
int word_length(const uint8_t* block, const CsField& f, bool& max24) {
    const bool professional = block[0] & 0x01;
    // The shift brings both formats to one set of codes: professional 0x28 becomes 0x0A, which is
    // what the consumer field holds for the same length.
    const uint8_t code = professional ? uint8_t(bits_of(block, f) >> 2) : bits_of(block, f);
    // Set before the switch, so the caller gets it for every code. Professional AUX must be
    // exactly 0x04 for 24 bits; every other AUX code, reserved ones included, counts as 20.
    max24 = professional ? (block[2] & 0x07) == 0x04 : (block[4] & 0x01) != 0;
    int base;
    switch (code) {
    case 0x00: return 0;
    case 0x02: base = 16; break;
    case 0x04: base = 18; break;
    case 0x08: base = 19; break;
    case 0x0A: base = 20; break;
    case 0x0C: base = 17; break;
    default: return -1;
    }
    // The bases are lengths for a 20-bit maximum, and each code means four bits more under a
    // 24-bit one: 0x0C is 17 or 21, 0x0A is 20 or 24.
    return max24 ? base + 4 : base;
}

// The consumer category and generation texts come from the display's decoder, so both say the same.
std::string decoded_row(const uint8_t* block, int row) {
    // The block is passed for both channels with an all-zero alternate, and the row is read from
    // channel 0. The row numbers used by the callers, 5 for category and 6 for generation, are
    // tied to the decoder's layout and must follow it.
    const uint8_t alt[CH_BLOCK] = {};
    const ChStatusModel m = ChStatus_Decode(block, block, alt, alt, 1, CHS_OK, 1);
    return m.ChValue[0][row];
}

// Judged by the decoder's wording, not by the code: rewording those texts there would make
// reserved categories pass here.
bool category_reserved(const std::string& text) {
    return text == "Reserved state" || text.find("res. state") != std::string::npos;
}

} // namespace

const CsField* Cs_Fields(const uint8_t* block, int& n) {
    if (block[0] & 0x01) {
        n = int(std::size(kProfessional));
        return kProfessional;
    }
    n = int(std::size(kConsumer));
    return kConsumer;
}

const CsField& Cs_FieldAt(const uint8_t* block, int byte, int bit) {
    int n = 0;
    const CsField* fields = Cs_Fields(block, n);
    // For a professional block, byte 4 bit 5 fails masks 0x03 and 0x04 and stops at 0x78, the byte
    // 4 sample frequency.
    for (int i = 0; i < n; ++i)
        if (byte >= fields[i].first && byte <= fields[i].last && (fields[i].mask >> bit) & 1) return fields[i];
    return fields[n - 1]; // not reached: the tables cover every bit
}

uint32_t Cs_FieldValue(const uint8_t* block, const CsField& f) {
    uint32_t v = 0;
    // Runs from the last byte down so that the first ends up lowest: bytes 0x10, 0x27, 0, 0 give
    // 0x2710, or 10000. Beyond four bytes the higher ones would be shifted out. A narrower mask
    // leaves its bits in place, so the value is not shifted down to bit 0.
    for (int b = f.last; b >= f.first; --b) v = (v << 8) | (block[b] & f.mask);
    return v;
}

bool Cs_FieldReserved(const uint8_t* block, const CsField& f) {
    bool max24;
    switch (f.kind) {
    case CsKind::Codes: return !find_code(f, bits_of(block, f));
    case CsKind::Zero:
        for (int b = f.first; b <= f.last; ++b)
            if (block[b] & f.mask) return true;
        return false;
    // Only -1 is reserved; 0 means the length is not indicated, which is allowed.
    case CsKind::WordLength: return word_length(block, f, max24) < 0;
    case CsKind::Category: return category_reserved(decoded_row(block, 5));
    default: return false;
    }
}

std::string Cs_FieldText(const uint8_t* block, const CsField& f) {
    const uint8_t v = bits_of(block, f);
    char t[64];
    switch (f.kind) {
    case CsKind::Codes:
        if (const CsCode* c = find_code(f, v)) return c->text;
        return "Reserved code " + hex2(v);
    case CsKind::Zero: {
        if (!Cs_FieldReserved(block, f)) return "0";
        if (f.first == f.last) return "Reserved bits set: " + hex2(v);
        std::string s = "Reserved bits set in byte";
        // Tests whole bytes without the mask, which holds because a reserved field of several
        // bytes has mask 0xFF. A consumer block with bytes 7 and 9 set gives "Reserved bits set in
        // byte 7 9".
        for (int b = f.first; b <= f.last; ++b)
            if (block[b]) (s += ' ') += std::to_string(b);
        return s;
    }
    case CsKind::Free: return hex2(v);
    case CsKind::Number: return v ? std::to_string(v) : "Unspecified";
    // The number sits in the high four bits and 64 is one below 'A', so 0x20 gives "B" and 0xF0
    // gives "O".
    case CsKind::Letter: return v ? std::string(1, char(64 + (v >> 4))) : "Unspecified";
    case CsKind::ProChannel:
        // Bit 7 selects the layout. When clear, the other seven bits are the channel less one, so
        // 0x05 is channel 6, and 0 can also mean that nothing was stated.
        if (!(v & 0x80)) {
            std::snprintf(t, sizeof t, "Channel %u", (v & 0x7F) + 1u);
            return v ? t : "Channel 1 (or not indicated)";
        }
        // 0x93 reads as mode 1, channel 4: bits 4-6 hold the mode and bits 0-3 the channel less
        // one.
        std::snprintf(t, sizeof t, "Multichannel mode %u, channel %u", (v >> 4) & 7u, (v & 0x0Fu) + 1u);
        return t;
    case CsKind::WordLength: {
        bool max24;
        const int bits = word_length(block, f, max24);
        if (bits < 0) return "Reserved code " + hex2(v);
        if (bits == 0) return "Not indicated";
        std::snprintf(t, sizeof t, "%d bits (of max. %d)", bits, max24 ? 24 : 20);
        return t;
    }
    case CsKind::Category: return decoded_row(block, 5);
    case CsKind::Generation: return decoded_row(block, 6);
    case CsKind::Chars: {
        std::string s = "\"";
        for (int b = f.first; b <= f.last; ++b) {
            const uint8_t c = block[b];
            // Zero bytes are left out, so their position is lost: 'K', 0, '1', 0x07 shows as
            // "K1<0x07>" in quotes, and four zeros as an empty pair of quotes.
            if (c >= 0x20 && c < 0x7F)
                s += char(c);
            else if (c)
                ((s += '<') += hex2(c)) += '>';
        }
        return s + "\"";
    }
    case CsKind::Address: {
        const uint32_t n = Cs_FieldValue(block, f);
        char vt[24];
        // The time of day is recognised by its first byte, 18, to choose the last argument; moving
        // that field in the table means changing this test as well.
        Value_Text(n, vt, f.first == 18 ? 1 : 0);
        std::snprintf(t, sizeof t, "%lu (%s)", static_cast<unsigned long>(n), vt);
        return t;
    }
    case CsKind::Reliability: {
        if (!v) return "All data fields reliable";
        static const char* const names[4] = {"origin", "destination", "sample number", "time of day"};
        std::string s = "Unreliable:";
        // A set bit means unreliable, and the names follow bits 4 to 7 in order: 0xC0 lists sample
        // number and time of day.
        for (int i = 0; i < 4; ++i)
            if (v & (0x10 << i)) s += std::string(" ") + names[i];
        return s;
    }
    case CsKind::Crcc: return hex2(v);
    }
    // Every kind returns inside the switch; this covers a value outside the enumeration.
    return hex2(v);
}

bool Cs_FieldsEqual(const uint8_t* a, const uint8_t* b, const CsField& f) {
    // Differences outside the mask are ignored, so fields that share a byte are compared
    // independently.
    for (int byte = f.first; byte <= f.last; ++byte)
        if ((a[byte] ^ b[byte]) & f.mask) return false;
    return true;
}

std::string Cs_BitsWhere(int byte, uint8_t mask) {
    // Finds the lowest and highest set bits: 0x1C gives 2 and 4, hence "bits 2-4". The mask must
    // not be 0, and its bits should be adjacent, since a gap is not shown: 0x05 would read "bits
    // 0-2".
    int lo = 0, hi = 7;
    while (lo < 8 && !((mask >> lo) & 1)) ++lo;
    while (hi > 0 && !((mask >> hi) & 1)) --hi;
    char t[40];
    if (mask == 0xFF)
        std::snprintf(t, sizeof t, "byte %d", byte);
    else if (lo == hi)
        std::snprintf(t, sizeof t, "byte %d bit %d", byte, lo);
    else
        std::snprintf(t, sizeof t, "byte %d bits %d-%d", byte, lo, hi);
    return t;
}

std::string Cs_Where(const CsField& f) {
    // Fields of several bytes are named by bytes alone, which loses nothing while their masks are
    // 0xFF.
    if (f.first == f.last) return Cs_BitsWhere(f.first, f.mask);
    char t[40];
    std::snprintf(t, sizeof t, "bytes %d-%d", f.first, f.last);
    return t;
}
