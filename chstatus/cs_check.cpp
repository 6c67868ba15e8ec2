// The checks of one channel status block: its format, every coded field against its defined
// values, the characters of the professional data fields, fields that contradict each other, and
// the CRCC of a professional block.
#include "chstatus/cs_check.h"
#include "chstatus/cs_fields.h"
#include "link/cs_crcc.h"

#include <cstdio>

namespace {

// Builds a list of verdicts for one block, passes as well as faults. Cs_CheckBlock walks the field
// table that byte 0 bit 0 selects and sends coded, reserved and character fields to the helpers,
// which append in table order; contradictions follow, then the CRCC of a professional block.
// Nothing is kept between calls. The block must have 24 readable bytes in either format, since
// both tables run to byte 23.
std::string hex2(unsigned v) {
    char t[8];
    std::snprintf(t, sizeof t, "0x%02X", v & 0xFF);
    return t;
}

CsVerdict ok(const std::string& check, const std::string& where, const std::string& text) {
    return {false, check, where, text};
}
CsVerdict fault(const std::string& check, const std::string& where, const std::string& text) {
    return {true, check, where, text};
}

// A coded field, reserved bits or a word length: its value, faulted when reserved.
void check_field(const uint8_t* block, const CsField& f, CsVerdicts& out) {
    const std::string text = Cs_FieldText(block, f);
    if (!Cs_FieldReserved(block, f)) {
        out.push_back(ok(f.name, Cs_Where(f), text));
        return;
    }
    const char* why = f.kind == CsKind::Zero ? ", reserved bits must be 0" : ", a reserved value";
    out.push_back(fault(f.name, Cs_Where(f), text + why));
}

// Origin and destination: 7-bit characters that print, or 0 for none.
void check_chars(const uint8_t* block, const CsField& f, CsVerdicts& out) {
    std::string bad;
    for (int b = f.first; b <= f.last; ++b) {
        const uint8_t c = block[b];
        // Bit 7 is tested first, so 0x8A is reported for bit 7 and not as a control character. A 0
        // passes in any position, even between letters.
        if (c & 0x80)
            bad += " byte " + std::to_string(b) + " has bit 7 set (" + hex2(c) + ")";
        else if (c && (c < 0x20 || c == 0x7F))
            bad += " byte " + std::to_string(b) + " is a control character (" + hex2(c) + ")";
    }
    if (bad.empty())
        out.push_back(ok(f.name, Cs_Where(f), Cs_FieldText(block, f)));
    else
        out.push_back(fault(f.name, Cs_Where(f), Cs_FieldText(block, f) + ", not 7-bit text:" + bad));
}

// Fields that each hold a defined value but say things that cannot both be true.
void check_contradictions(const uint8_t* b, CsVerdicts& out) {
    const bool professional = b[0] & 0x01, non_audio = b[0] & 0x02;
    if (professional) {
        // Only 0x0C and 0x1C state an emphasis; 0x00 and 0x04 (none) agree with non-audio data,
        // and a reserved code already has its fault from check_field.
        const uint8_t emphasis = b[0] & 0x1C;
        if (non_audio && (emphasis == 0x0C || emphasis == 0x1C))
            out.push_back(fault("Non-audio with emphasis", "byte 0 bits 1-4",
                                "data are not audio, yet an emphasis is stated"));
        // The defined AUX codes are all even, so bit 0 alone marks a reserved one. Byte 2 = 0x2D,
        // for example, has AUX 0x05 and length 0x28 and is faulted.
        const uint8_t aux = b[2] & 0x07, length = b[2] & 0x38;
        if ((aux & 0x01) && length)
            out.push_back(fault("Word length against its maximum", "byte 2 bits 0-5",
                                "a word length is stated, but the AUX use that gives its maximum (20 or 24 bits) "
                                "is reserved"));
        if ((b[0] & 0xC0) && (b[4] & 0x78))
            out.push_back(fault("Two sample frequencies", "byte 0 bits 6-7, byte 4 bits 3-6",
                                "byte 0 states a rate, so byte 4 must state none"));
        // User defined (0x78) counts as a stated rate here, although Cs_StatedRate returns 0 for
        // it.
        if ((b[4] & 0x80) && !(b[0] & 0xC0) && !(b[4] & 0x78))
            out.push_back(fault("Scaling without a rate", "byte 4 bit 7",
                                "the 1/1.001 scaling is set, but no rate is stated"));
    } else {
        if (non_audio && (b[0] & 0x38))
            out.push_back(fault("Non-audio with emphasis", "byte 0 bits 1, 3-5",
                                "data are not audio, so bits 3-5 must be 0"));
    }
}

} // namespace

CsVerdict Cs_CheckCrcc(const uint8_t* block) {
    const uint8_t crc = cs_crcc(block, 23);
    if (block[23] == crc) return ok("CRCC", "byte 23", hex2(crc) + ", the CRC over bytes 0-22");
    // Comes after the match test, so a block whose CRC works out as 0 is reported as matching and
    // not as having none.
    if (block[23] == 0)
        return ok("CRCC", "byte 23",
                  "none (byte 23 is 0), as minimum use allows; the CRC over bytes 0-22 would be " + hex2(crc));
    return fault("CRCC", "byte 23", "byte 23 is " + hex2(block[23]) + ", the CRC over bytes 0-22 is " + hex2(crc));
}

CsVerdicts Cs_CheckBlock(const uint8_t* block) {
    CsVerdicts out;
    const bool professional = block[0] & 0x01;
    out.push_back(ok("Channel use", "byte 0 bit 0", professional ? "Professional (AES3)" : "Consumer (IEC 60958-3)"));
    int n = 0;
    const CsField* fields = Cs_Fields(block, n);
    // Entry 0 of both tables is the channel use, already reported above. A field placed before it
    // would be skipped in its stead.
    for (int i = 1; i < n; ++i) {
        const CsField& f = fields[i];
        switch (f.kind) {
        case CsKind::Codes:
        case CsKind::Zero:
        case CsKind::WordLength:
        case CsKind::Category: check_field(block, f, out); break;
        case CsKind::Chars: check_chars(block, f, out); break;
        // The kinds that end here have no reserved values, apart from Crcc, which Cs_CheckCrcc
        // judges below.
        default: break;
        }
    }
    check_contradictions(block, out);
    if (professional) out.push_back(Cs_CheckCrcc(block));
    return out;
}

bool Cs_AnyFault(const CsVerdicts& v) {
    for (const CsVerdict& x : v)
        if (x.fault) return true;
    return false;
}

std::string Cs_VerdictLine(const CsVerdict& v) {
    // Both prefixes are six characters wide, so the check names line up.
    return std::string(v.fault ? "fault " : "ok    ") + v.check + ", " + v.where + ": " + v.text;
}
