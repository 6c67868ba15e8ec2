// Channel status decoding: consumer (IEC 958) and professional (AES3) blocks into the row texts of
// the display model.
#include "chstatus/chstatus.h"
#include "chstatus/value_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>

ChStatusModel chstat;

void reset_chstatus_model() { chstat = ChStatusModel{}; }

namespace {

template <size_t N>
void put(char (&dst)[N], const char* src) {
    std::snprintf(dst, N, "%s", src);
}

const char* const kConsumerLabels[CH_ROWS] = {
    "Channel use",         "Data use",         "Copyright",         "Emphasis",
    "Mode",                "Category",         "Generation status", "Source number",
    "Channel number",      "Sample frequency", "Clock accuracy",    "Reserved bytes 4-13",
    "Reserved bytes 14-23", "SCMS",            "Measured s/f",
};
const char* const kProfessionalLabels[CH_ROWS] = {
    "Channel use",       "Data use",         "Emphasis",       "Locking of source",
    "Sample frequency",  "Channel mode",     "User bits mode", "AUX bits use",
    "Audio word length", "Reference signal", "Origin",         "Destination",
    "Sample number",     "Time of day",      "Measured s/f",
};

const char* const kReserved = "Reserved state";

// Row 5: the category, by group (bits 0-2) and code (bits 3-6). Sets the inverted-L flag for the
// categories whose generation bit reads the other way.
const char* category(uint8_t byte1, uint8_t& flags, uint16_t& invertedL) {
    const uint8_t g = byte1 & 0x07, c = byte1 & 0x78;
    switch (g) {
    case 0:
        if (c == 0x00) return "General";
        if (c == 0x40) return "Experimental";
        if (c & 0x08) return "Solid state memory";
        return kReserved;
    case 1:
        invertedL = 1;
        if (c == 0x00) {
            flags |= CHF_CD;
            return "CD compatible with IEC-908";
        }
        if (c == 0x08) return "CD not comp. with IEC-908";
        if (c == 0x48) return "MD - Mini disc";
        return "Laser optical res. state";
    case 2:
        if (c == 0x00) return "PCM encoder/decoder";
        if (c == 0x10) return "Digital signal mixer";
        if (c == 0x18) return "Sample-rate converter";
        if (c == 0x20) return "Digital sound sampler";
        return "Digital conv. res. state";
    case 3:
        if (c == 0x00) return "DAT - Digital audio tape";
        if (c == 0x08) return "Digital audio VCR";
        if (c == 0x40) return "DCC";
        return "Magnetic tape res. state";
    case 4:
        invertedL = 1;
        if (c == 0x00) return "Broadcast rec. Japan";
        if (c == 0x08) return "Broadcast rec. Europe";
        if (c == 0x40) return "Electronic software del.";
        if (c == 0x60) return "Broadcast rec. USA";
        return "Broadcast rec.";
    case 5:
        if (c == 0x00) return "Syntesizer"; // spelled so on screen, in printouts and files
        if (c == 0x08) return "Microphone";
        return "Musical instrument";
    case 6:
        switch (byte1 & 0x18) {
        case 0x00: return "A/D conv. w/o copy prot.";
        case 0x10: return "A/D conv. with copy prot.";
        default: invertedL = 1; return "Broadcast reception";
        }
    default: return kReserved;
    }
}

// Ten bytes as "XX " each: 30 characters.
void hex_dump(char (&dst)[CH_VALUE_LEN], const uint8_t* bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 10; ++i) {
        dst[3 * i] = kDigits[bytes[i] >> 4];
        dst[3 * i + 1] = kDigits[bytes[i] & 0x0F];
        dst[3 * i + 2] = ' ';
    }
    dst[30] = 0;
}

void decode_consumer(ChStatusModel& m, int sf, const uint8_t* b, const uint8_t* alt) {
    auto& v = m.ChValue[sf];
    uint8_t& flags = m.ChFlags[sf];

    put(v[0], "Consumer");
    if (b[0] & 0x04) {
        put(v[2], "Copyright not asserted");
    } else {
        put(v[2], "Copyright asserted");
        flags |= CHF_COPYRIGHT;
    }
    if (alt[0] & 0x04) {
        put(v[2], "Copybit is alternating");
        flags |= CHF_ALTERNATING;
    }
    switch ((b[0] >> 3) & 7) {
    case 0: put(v[3], "None"); break;
    case 1: put(v[3], "50/15us"); break;
    default: put(v[3], kReserved);
    }
    put(v[4], (b[0] & 0xC0) == 0 ? "Mode 0" : kReserved);
    put(v[5], category(b[1], flags, m.InvertedL[sf]));

    const uint8_t ref = m.InvertedL[sf] ? 0x80 : 0x00;
    if ((b[1] & 0x80) == ref) {
        put(v[6], "No indication/no original");
        flags |= CHF_NO_ORIGINAL;
    } else {
        put(v[6], "Original");
    }

    const int source = b[2] & 0x0F, channel = b[2] >> 4;
    if (source == 0) put(v[7], "Unspecified");
    else std::snprintf(v[7], CH_VALUE_LEN, "%i", source);
    if (channel == 0) put(v[8], "Unspecified");
    else std::snprintf(v[8], CH_VALUE_LEN, "%c", char(64 + channel));

    switch (b[3] & 0x0F) {
    case 0: put(v[9], "44.1 kHz"); break;
    case 2: put(v[9], "48 kHz"); break;
    case 3: put(v[9], "32 kHz"); break;
    default: put(v[9], kReserved);
    }
    switch (b[3] & 0x30) {
    case 0x00: put(v[10], "Level II, \xB1" "1000 ppm"); break;
    case 0x10: put(v[10], "Level I, \xB1" "50 ppm"); break;
    case 0x20: put(v[10], "Level III, variable pitch"); break;
    default: put(v[10], kReserved);
    }
    hex_dump(v[11], b + 4);
    hex_dump(v[12], b + 14);

    const bool prohibited = (flags & CHF_NON_AUDIO) ||
                            (flags & (CHF_ALTERNATING | CHF_CD)) == (CHF_ALTERNATING | CHF_CD) ||
                            (flags & (CHF_COPYRIGHT | CHF_NO_ORIGINAL)) == (CHF_COPYRIGHT | CHF_NO_ORIGINAL);
    put(v[13], prohibited ? "Copy prohibited" : "Copy permitted");

    for (auto& r : m.ChReliable[sf]) r = 1;
}

// Four 7-bit characters; a zero adds nothing.
void characters(char (&dst)[CH_VALUE_LEN], const uint8_t* bytes) {
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (const char ch = char(bytes[i] & 0x7F)) dst[n++] = ch;
    dst[n] = 0;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Bytes 3 and 5 are not shown; byte 23 is the CRCC, which the unit checks.
void decode_professional(ChStatusModel& m, int sf, const uint8_t* b) {
    auto& v = m.ChValue[sf];

    put(v[0], "Professional");
    switch (b[0] & 0x1C) {
    case 0x00: put(v[2], "Not indicated"); break;
    case 0x04: put(v[2], "None"); break;
    case 0x0C: put(v[2], "50/15us"); break;
    case 0x1C: put(v[2], "CCITT J.17"); break;
    default: put(v[2], kReserved);
    }
    put(v[3], (b[0] & 0x20) ? "Unlocked" : "Locked");
    switch (b[0] & 0xC0) {
    case 0x00: put(v[4], "Not indicated"); break;
    case 0x40: put(v[4], "44.1 kHz"); break;
    case 0x80: put(v[4], "48 kHz"); break;
    default: put(v[4], "32 kHz");
    }
    switch (b[1] & 0x0F) {
    case 0x0: put(v[5], "Mode not indicated"); break;
    case 0x2: put(v[5], "Stereophonic"); break;
    case 0x4: put(v[5], "Single channel"); break;
    case 0x8: put(v[5], "Two channels"); break;
    case 0xC: put(v[5], "Primary/secondary"); break;
    default: put(v[5], kReserved);
    }
    switch (b[1] & 0xF0) {
    case 0x00: put(v[6], "Mode not indicated"); break;
    case 0x80: put(v[6], "192 bit block structure"); break;
    case 0xC0: put(v[6], "User defined application"); break;
    default: put(v[6], kReserved);
    }
    switch (b[2] & 0x07) {
    case 0: put(v[7], "Not defined"); break;
    case 2: put(v[7], "Single coordination signal"); break;
    case 4:
        put(v[7], "Main audio");
        m.MainAudio[sf] = 1;
        break;
    case 6: put(v[7], "User defined application"); break;
    default: put(v[7], kReserved);
    }
    // Word length: with main audio the auxiliary bits extend the word to 24 bits.
    const bool main = m.MainAudio[sf];
    switch (b[2] & 0x38) {
    case 0x00: put(v[8], "Not indicated"); break;
    case 0x08: put(v[8], main ? "20 bits" : "16 bits"); break;
    case 0x10: put(v[8], main ? "22 bits" : "18 bits"); break;
    case 0x20: put(v[8], main ? "23 bits" : "19 bits"); break;
    case 0x28: put(v[8], main ? "24 bits" : "20 bits"); break;
    case 0x30: put(v[8], main ? "21 bits" : "17 bits"); break;
    default: put(v[8], "reserved state");
    }
    switch (b[4] & 0x03) {
    case 0: put(v[9], "Not reference signal"); break;
    case 1: put(v[9], "Grade 2 reference signal"); break;
    case 2: put(v[9], "Grade 1 reference signal"); break;
    default: put(v[9], kReserved);
    }
    characters(v[10], b + 6);
    characters(v[11], b + 10);
    Value_Text(le32(b + 14), v[12], 0);
    Value_Text(le32(b + 18), v[13], 1);

    // Byte 22 bits 4-7: origin, destination, sample number, time of day are unreliable.
    for (int i = 0; i < 4; ++i) m.ChReliable[sf][i] = (b[22] & (0x10 << i)) ? 0 : 1;
}

// The label column and the subframe's column, rows from..13, emptied.
void clear_rows(ChStatusModel& m, int from, int sf) {
    for (int r = from; r < 14; ++r) {
        m.ChLabel[r][0] = 0;
        m.ChValue[sf][r][0] = 0;
    }
}

} // namespace

ChStatusModel ChStatus_Decode(const uint8_t* block1, const uint8_t* block2, const uint8_t* alt1,
                              const uint8_t* alt2, uint32_t count, uint8_t status, uint16_t ignerr) {
    ChStatusModel m;
    const uint8_t* const blocks[2] = {block1, block2};
    const uint8_t* const alts[2] = {alt1, alt2};

    // Subframe 2 is shown under the labels of subframe 1's format.
    const char* const* labels = (block1[0] & 0x01) ? kProfessionalLabels : kConsumerLabels;
    for (int r = 0; r < CH_ROWS; ++r) put(m.ChLabel[r], labels[r]);

    for (int sf = 0; sf < 2; ++sf) {
        const uint8_t* b = blocks[sf];
        if (b[0] & 0x02) {
            put(m.ChValue[sf][1], "Non-audio");
            m.ChFlags[sf] |= CHF_NON_AUDIO;
        } else {
            put(m.ChValue[sf][1], "Audio");
        }
        if (b[0] & 0x01) {
            decode_professional(m, sf, b);
            // The unit found a CRCC mismatch: this subframe's texts cannot be trusted.
            if (status == CHS_CRC && !ignerr) {
                clear_rows(m, 1, sf);
                put(m.ChLabel[1], "Error state");
                put(m.ChValue[sf][1], "<<< CRC error >>>");
            }
        } else {
            decode_consumer(m, sf, b, alts[sf]);
        }
    }

    if ((status == CHS_RECEIVE || status == CHS_RECEIVE2 || status == CHS_NOLOCK) && !ignerr) {
        clear_rows(m, 0, 0);
        clear_rows(m, 0, 1);
        put(m.ChLabel[0], "Error state");
        const char* text = status == CHS_NOLOCK ? "<<< no lock error >>>" : "<<< receive error >>>";
        put(m.ChValue[0][0], text);
        put(m.ChValue[1][0], text);
    }

    // Rate = 16384 * 10^7 / count, in every state. The record layer never passes 0; should a
    // count of 0 come anyway, it reads as 1 rather than dividing by zero.
    const double hz = 163840000000.0 / double(count ? count : 1);
    char* const cell = m.ChValue[0][14];
    auto res = std::to_chars(cell, cell + CH_VALUE_LEN - 4, hz, std::chars_format::fixed, 1);
    std::memcpy(res.ptr, " Hz", 4);
    return m;
}
