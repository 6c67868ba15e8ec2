// The two subframes of one interface compared field by field: every bit that differs is named,
// and a difference is a fault unless the channels of one interface may differ in that field.
#include "chstatus/cs_check.h"
#include "chstatus/cs_fields.h"

#include <cstring>

namespace {

struct Rule {
    bool may_differ;
    const char* why;
};

// Which fields the two channels of one interface may differ in, and why.
//
// Both subframes travel in the same frames from the same clock, so whatever describes the
// interface or its frames must match: the format, audio or data (a data stream fills both
// subframes together), the sample frequency and its scaling, the source's lock, the channel mode,
// a reference signal, and the sample number and time of day, which count the same frames. So
// must the consumer fields that describe both channels at once: emphasis ("two audio channels
// with ..."), mode, category, generation status, clock accuracy and the original sample frequency.
//
// What belongs to each channel may differ: the channel number (it names which channel the
// subframe carries), the source number (two mono sources may share one interface), the word length
// and the AUX use (each channel's own words), the alignment level, the user bits mode (each
// subframe has its own user bits), origin and destination with their reliability flags, the
// consumer copyright bit (an alternating copy bit is read at one instant in both subframes, so
// they may stand apart for a moment), and the CRCC, which follows the other bytes and is judged
// in each block. A professional emphasis may differ only in the two-channel mode, where the
// channels are unrelated signals. Reserved bits are judged in each block and not compared here.
Rule rule(const CsField& f, const uint8_t* a, const uint8_t* b) {
    const std::string name = f.name;
    const bool professional = a[0] & 0x01;
    if (f.kind == CsKind::Zero || f.kind == CsKind::Free)
        return {true, "judged in each block"};
    if (f.kind == CsKind::Crcc) return {true, "the CRCC follows the other bytes"};
    if (name == "Channel number") return {true, "it names the channel each subframe carries"};
    if (name == "Source number") return {true, "two mono sources may share one interface"};
    if (f.kind == CsKind::WordLength || name == "AUX bits use" || name == "Maximum word length")
        return {true, "each channel has its own words"};
    if (name == "Alignment level") return {true, "each channel's own signal"};
    if (name == "User bits mode") return {true, "each subframe carries its own user bits"};
    if (f.kind == CsKind::Chars) return {true, "each channel's own label"};
    if (name == "Copyright") return {true, "an alternating copy bit may stand apart for a moment"};
    if (f.kind == CsKind::Reliability) {
        // Origin and destination may differ, so may their flags; the counts may not.
        const bool counts = ((a[22] ^ b[22]) & 0xC0) != 0;
        if (counts) return {false, "sample number and time of day count the same frames"};
        return {true, "origin and destination are each channel's own"};
    }
    if (professional && name == "Emphasis") {
        if ((a[1] & 0x0F) == 0x08 && (b[1] & 0x0F) == 0x08) return {true, "two-channel mode: unrelated signals"};
        return {false, "one emphasis for related channels (not in two-channel mode)"};
    }
    if (f.kind == CsKind::Address) return {false, "both subframes count the same frames"};
    return {false, "both subframes of one interface must agree"};
}

// "byte 2 bits 4, 5" for the bits in which a and b differ within the field.
std::string differing_bits(const CsField& f, const uint8_t* a, const uint8_t* b) {
    std::string s;
    for (int byte = f.first; byte <= f.last; ++byte) {
        const uint8_t d = uint8_t((a[byte] ^ b[byte]) & f.mask);
        if (!d) continue;
        if (!s.empty()) s += "; ";
        s += "byte " + std::to_string(byte) + (d & (d - 1) ? " bits" : " bit");
        bool first = true;
        for (int bit = 0; bit < 8; ++bit)
            if ((d >> bit) & 1) {
                s += std::string(first ? " " : ", ") + std::to_string(bit);
                first = false;
            }
    }
    return s;
}

} // namespace

CsVerdicts Cs_CheckPair(const uint8_t* a, const uint8_t* b) {
    CsVerdicts out;
    if (std::memcmp(a, b, 24) == 0) {
        out.push_back({false, "A/B", "bytes 0-23", "both subframes carry the same block"});
        return out;
    }
    if ((a[0] ^ b[0]) & 0x01) {
        out.push_back({true, "A/B Channel use", "byte 0 bit 0",
                       std::string("A ") + (a[0] & 1 ? "Professional" : "Consumer") + ", B " +
                           (b[0] & 1 ? "Professional" : "Consumer") + ": one interface carries one format"});
        for (int byte = 0; byte < 24; ++byte) {
            const uint8_t d = uint8_t((a[byte] ^ b[byte]) & (byte == 0 ? 0xFE : 0xFF));
            if (!d) continue;
            const CsField whole{uint8_t(byte), uint8_t(byte), d, "", CsKind::Free};
            out.push_back({false, "A/B byte " + std::to_string(byte), differing_bits(whole, a, b),
                           "not compared: the formats differ"});
        }
        return out;
    }
    int n = 0;
    const CsField* fields = Cs_Fields(a, n);
    for (int i = 0; i < n; ++i) {
        const CsField& f = fields[i];
        if (Cs_FieldsEqual(a, b, f)) continue;
        const Rule r = rule(f, a, b);
        const std::string text = "A " + Cs_FieldText(a, f) + ", B " + Cs_FieldText(b, f) + ": " +
                                 (r.may_differ ? "may differ, " : "must match, ") + r.why;
        out.push_back({!r.may_differ, std::string("A/B ") + f.name, differing_bits(f, a, b), text});
    }
    return out;
}
