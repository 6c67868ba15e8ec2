// The channel status checks on tables of blocks: one block, the two subframes, and the rate.
#include "chstatus/cs_check.h"
#include "chstatus/cs_fields.h"
#include "link/cs_crcc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A raw array can neither be returned by value nor copied, so the struct carries the 24 bytes
// through the helpers and into the case tables. The zero initialiser matters: bytes a case does
// not spell out must be 0, and a block left wholly zero counts as a consumer block.
struct Block {
    uint8_t b[24] = {};
};

// 48 hex digits, or fewer: the rest is 0.
Block hex(const std::string& h) {
    Block x;
    // Two digits make one byte, so "85022C" fills bytes 0 to 2 with 0x85, 0x02 and 0x2C. Testing i
    // + 1 against the size drops an odd last digit and ends at once on an empty string, where
    // size() - 1 would wrap round. Digits past byte 23 are ignored, and std::stoul throws if a
    // pair does not start with a hex digit.
    for (size_t i = 0; i + 1 < h.size() && i / 2 < 24; i += 2) x.b[i / 2] = uint8_t(std::stoul(h.substr(i, 2), nullptr, 16));
    return x;
}
// A professional block with its right CRCC in byte 23.
Block pro(const std::string& h) {
    Block x = hex(h);
    // This comes last because the CRC covers bytes 0-22 as finally filled in; a byte 23 given in
    // the string is overwritten. The professional bit is not set here, so the caller's first byte
    // must be odd, as in "01", which gets 0x32 in byte 23.
    x.b[23] = cs_crcc(x.b, 23);
    return x;
}

std::vector<std::string> faults(const CsVerdicts& v) {
    // The names keep the order of the verdicts, so the tables must list expected faults in the
    // order the checks report them. A name appears once for each faulty verdict.
    std::vector<std::string> f;
    for (const CsVerdict& x : v)
        if (x.fault) f.push_back(x.check);
    return f;
}

const CsVerdict* find(const CsVerdicts& v, const std::string& check) {
    // The first verdict of that name wins. The pointer refers into v, so the caller has to keep
    // the verdicts in a variable for as long as it reads the result; a temporary only serves for a
    // comparison within the same expression.
    for (const CsVerdict& x : v)
        if (x.check == check) return &x;
    return nullptr;
}

using Names = std::vector<std::string>;

// --- CRCC -------------------------------------------------------------------------------------------

TEST(CsCrcc, PublishedCheckValueAndIndependentlyComputedBlocks) {
    // The catalogued check value of this CRC (CRC-8, polynomial 0x1D reflected, preset 0xFF, no
    // final inversion) over the nine digits "123456789" is 0x97.
    EXPECT_EQ(cs_crcc(reinterpret_cast<const uint8_t*>("123456789"), 9), 0x97);
    // Blocks computed with a second, most-significant-bit-first implementation on bit-reversed bytes.
    struct Case {
        // Leading bytes only; hex() fills the rest of bytes 0-22 with zeros, and those zeros are
        // part of the CRC.
        const char* hex23;
        uint8_t crcc;
    } cases[] = {
        {"01", 0x32},                                           // professional bit alone
        {"", 0xB0},                                             // all zero
        {"0102080000004B49563120202020", 0xDE},                 // the modifier's professional default
        {"85022C", 0x6D},                                       // 48 kHz, no emphasis, 24 bits main audio
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex23);
        Block x = hex(c.hex23);
        EXPECT_EQ(cs_crcc(x.b, 23), c.crcc);
        // The value from the table goes in, not the one just computed, so the check over 24 bytes
        // tests the expected CRCC in its own right. With no final inversion, the CRC state after
        // 23 bytes equals the CRCC, and taking in that same byte brings the state to 0.
        x.b[23] = c.crcc;
        EXPECT_EQ(cs_crcc(x.b, 24), 0); // over the whole block a right CRCC leaves 0
    }
}

TEST(CsCrcc, RightWrongAndMissing) {
    struct Case {
        // Built with hex() because pro() would replace byte 23. "01" and 44 zeros fill bytes 0-22,
        // so the last two digits land in byte 23. Leaving it 0 where 0x32 would be right counts as
        // no CRCC and is not a fault, while 0x33 is one.
        Block block;
        bool fault;
        // Only a part of the verdict's text, looked up with find(), so a case need not repeat the
        // whole sentence.
        const char* says;
    } cases[] = {
        {hex("01" + std::string(44, '0') + "32"), false, "0x32, the CRC over bytes 0-22"},
        {hex("01"), false, "none (byte 23 is 0), as minimum use allows; the CRC over bytes 0-22 would be 0x32"},
        {hex("01" + std::string(44, '0') + "33"), true, "byte 23 is 0x33, the CRC over bytes 0-22 is 0x32"},
        {hex("85022C" + std::string(40, '0') + "6D"), false, "0x6D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const CsVerdicts v = Cs_CheckBlock(c.block.b);
        const CsVerdict* crcc = find(v, "CRCC");
        ASSERT_NE(crcc, nullptr);
        EXPECT_EQ(crcc->fault, c.fault);
        EXPECT_EQ(crcc->where, "byte 23");
        EXPECT_NE(crcc->text.find(c.says), std::string::npos) << crcc->text;
    }
    // Bit 0 of byte 0 is 0 here, which makes the block consumer. The verdict must be absent
    // altogether, not merely free of fault.
    EXPECT_EQ(find(Cs_CheckBlock(hex("").b), "CRCC"), nullptr); // consumer blocks carry none
}

// --- One block --------------------------------------------------------------------------------------

TEST(CsBlock, ReservedCodesAndContradictions) {
    struct Case {
        const char* what;
        // Professional cases go through pro() so that a wrong CRCC never adds a fault of its own
        // to the list.
        Block block;
        // The complete list, compared for equality: a fault too many fails the case as surely as
        // one too few. Byte 2 of 0x01 faults the AUX use alone, but 0x09 also sets a word length
        // code in bits 3-5, which then has no valid maximum to be read against, hence two names.
        // Likewise 48 kHz in byte 0 is fine until byte 4 states a rate as well.
        Names faults;
    } cases[] = {
        {"professional minimum", pro("01"), {}},
        {"professional default", pro("0102080000004B49563120202020"), {}},
        {"48 kHz stereo 24 bits", pro("85022C"), {}},
        {"reserved emphasis", pro("11"), {"Emphasis"}},
        {"non-audio with 50/15", pro("0F"), {"Non-audio with emphasis"}},
        {"non-audio with J.17", pro("1F"), {"Non-audio with emphasis"}},
        {"non-audio, no emphasis", pro("07"), {}},
        {"reserved channel mode", pro("0103"), {"Channel mode"}},
        {"reserved user bits mode", pro("0110"), {"User bits mode"}},
        {"reserved AUX use with a word length", pro("010009"), {"AUX bits use", "Word length against its maximum"}},
        {"reserved AUX use alone", pro("010001"), {"AUX bits use"}},
        {"reserved word length", pro("010018"), {"Audio word length"}},
        {"reserved word length, main audio", pro("01003C"), {"Audio word length"}},
        {"reserved alignment level", pro("0100C0"), {"Alignment level"}},
        {"reserved reference signal", pro("0100000003"), {"Reference signal"}},
        {"reserved bit of byte 4", pro("0100000004"), {"Reserved"}},
        {"reserved byte 4 rate", pro("0100000020"), {"Sample frequency (byte 4)"}},
        {"two rates", pro("8100000010"), {"Two sample frequencies"}},
        {"scaling of no rate", pro("0100000080"), {"Scaling without a rate"}},
        {"scaled 48 kHz", pro("8100000080"), {}},
        {"byte 5 not zero", pro("010000000001"), {"Reserved"}},
        {"origin with bit 7", pro("010000000000CB"), {"Origin"}},
        {"destination with a control character", pro("010000000000000000000A"), {"Destination"}},
        {"reserved bits of byte 22", pro("01" + std::string(42, '0') + "01"), {"Reserved"}},
        {"consumer all zero", hex(""), {}},
        {"consumer CD, 48 kHz, Level I", hex("00010012"), {}},
        {"consumer non-audio with emphasis", hex("0A"), {"Non-audio with emphasis"}},
        {"consumer non-audio", hex("02"), {}},
        {"consumer reserved emphasis", hex("10"), {"Emphasis"}},
        {"consumer mode 1", hex("40"), {"Mode"}},
        {"consumer reserved category", hex("0007"), {"Category"}},
        {"consumer reserved rate", hex("00000005"), {"Sample frequency"}},
        {"consumer 96 kHz", hex("0000000A"), {}},
        {"consumer reserved clock accuracy", hex("00000030"), {"Clock accuracy"}},
        {"consumer reserved bits of byte 3", hex("00000040"), {"Reserved"}},
        {"consumer reserved word length", hex("000000000E"), {"Word length"}},
        {"consumer 24 bits", hex("000000000B"), {}},
        {"consumer byte 5 is not judged", hex("0000000000FF"), {}},
        {"consumer reserved byte 20", hex(std::string(40, '0') + "01"), {"Reserved"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(faults(Cs_CheckBlock(c.block.b)), c.faults);
    }
}

TEST(CsBlock, VerdictsNameWhatTheyChecked) {
    // Byte 0 of 0x0F sets professional, non-audio and 50/15 emphasis together; byte 2 of 0x18 puts
    // a reserved code in bits 3-5. The emphasis verdict still reads ok below, since its code is
    // valid by itself and the clash with non-audio is a separate verdict.
    const Block b = pro("0F0018");
    const CsVerdicts v = Cs_CheckBlock(b.b);
    // Relies on the channel use being judged first. The "ok" is padded to the width of "fault " so
    // that the check names line up in a list.
    EXPECT_EQ(Cs_VerdictLine(v[0]), "ok    Channel use, byte 0 bit 0: Professional (AES3)");
    const CsVerdict* emphasis = find(v, "Emphasis");
    ASSERT_NE(emphasis, nullptr);
    EXPECT_EQ(Cs_VerdictLine(*emphasis), "ok    Emphasis, byte 0 bits 2-4: 50/15us");
    const CsVerdict* length = find(v, "Audio word length");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(Cs_VerdictLine(*length), "fault Audio word length, byte 2 bits 3-5: Reserved code 0x18, a reserved value");
    EXPECT_TRUE(Cs_AnyFault(v));
}

TEST(CsFields, EveryBitHasItsFieldAndText) {
    struct Case {
        Block block;
        // Any bit of the field will do, not just its first: the time of day starts at byte 18 but
        // is asked for through byte 19, and the origin through byte 8.
        int byte, bit;
        const char* name;
        // A text can depend on neighbouring bits. In 0x2C and 0x28 bits 3-5 hold the same code, 5,
        // but the low three bits are 4 and 0, so the first reads as 24 bits of 24 and the second
        // as 20 of 20.
        const char* text;
    } cases[] = {
        {pro("81"), 0, 7, "Sample frequency", "48 kHz"},
        {pro("01022C"), 2, 3, "Audio word length", "24 bits (of max. 24)"},
        {pro("010228"), 2, 5, "Audio word length", "20 bits (of max. 20)"},
        {pro("01000000000000"), 1, 5, "User bits mode", "Mode not indicated"},
        {pro("010000000000" "4B495631"), 8, 0, "Origin", "\"KIV1\""},
        {pro("01000085"), 3, 7, "Channel number", "Multichannel mode 0, channel 6"},
        {pro("01000002"), 3, 1, "Channel number", "Channel 3"},
        {pro("01" + std::string(34, '0') + "E7030000"), 19, 0, "Time of day", "999 (00h00m09s99)"},
        {pro("01" + std::string(42, '0') + "80"), 22, 7, "Reliability flags", "Unreliable: time of day"},
        {hex("000120"), 2, 5, "Channel number", "B"},
        {hex("000120"), 1, 0, "Category", "CD compatible with IEC-908"},
        {hex("000120"), 1, 7, "Generation status", "Original"},
        {hex("00000010"), 3, 4, "Clock accuracy", "Level I, \xB1" "50 ppm"},
        {hex(""), 17, 3, "Reserved", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The block is passed along with the position because its byte 0 bit 0 decides which
        // format's fields apply.
        const CsField& f = Cs_FieldAt(c.block.b, c.byte, c.bit);
        EXPECT_STREQ(f.name, c.name);
        EXPECT_EQ(Cs_FieldText(c.block.b, f), c.text);
    }
    // The tables cover each bit of either format exactly once.
    for (const Block& b : {hex(""), hex("01")}) {
        int n = 0;
        const CsField* fields = Cs_Fields(b.b, n);
        for (int byte = 0; byte < 24; ++byte)
            for (int bit = 0; bit < 8; ++bit) {
                // A field claims the bits of its mask in each byte from first to last, so a mask
                // of 0x1C claims bits 2 to 4. A count of 0 means a gap between fields and 2 or
                // more an overlap; either would leave a bit without one clear name.
                int owners = 0;
                for (int i = 0; i < n; ++i)
                    owners += byte >= fields[i].first && byte <= fields[i].last && ((fields[i].mask >> bit) & 1);
                EXPECT_EQ(owners, 1) << "byte " << byte << " bit " << bit;
            }
    }
}

// --- Two subframes ----------------------------------------------------------------------------------

TEST(CsPair, DifferencesThatMayAndMayNotBe) {
    struct Case {
        const char* what;
        Block a, b;
        // Whether a difference is a fault can hang on other fields: emphasis 0x8D against 0x85 is
        // one with byte 1 at 0x02, stereo, but not with 0x08, two-channel mode. Within the
        // reliability flags, bit 7 may not differ while bit 5 may.
        Names faults;
        // Permitted differences get a verdict too, so this can name a check that is missing from
        // the faults.
        const char* check; // the verdict to look at
        // Lists the bits that differ, not the extent of the field. Origins 0x4B and 0x4C differ by
        // 0x07, hence bits 0, 1, 2. Word lengths 0x0B and 0x02 differ in bits 0 and 3, but this
        // field's verdict names bit 3 alone. Blocks of different formats are compared by byte:
        // 0x32 against 0 gives bits 1, 4, 5.
        const char* where;
    } cases[] = {
        {"the same", pro("85022C"), pro("85022C"), {}, "A/B", "bytes 0-23"},
        {"consumer channel numbers", hex("000010"), hex("000020"), {}, "A/B Channel number", "byte 2 bits 4, 5"},
        {"consumer source numbers", hex("000001"), hex("000002"), {}, "A/B Source number", "byte 2 bits 0, 1"},
        {"consumer rates", hex("00000002"), hex("00000000"), {"A/B Sample frequency"}, "A/B Sample frequency",
         "byte 3 bit 1"},
        {"consumer category", hex("0001"), hex("0000"), {"A/B Category"}, "A/B Category", "byte 1 bit 0"},
        {"consumer emphasis", hex("08"), hex("00"), {"A/B Emphasis"}, "A/B Emphasis", "byte 0 bit 3"},
        {"consumer copyright", hex("04"), hex("00"), {}, "A/B Copyright", "byte 0 bit 2"},
        {"consumer word lengths", hex("000000000B"), hex("0000000002"), {}, "A/B Word length", "byte 4 bit 3"},
        {"formats", pro("01"), hex(""), {"A/B Channel use"}, "A/B byte 23", "byte 23 bits 1, 4, 5"},
        {"professional channel numbers", pro("85020000"), pro("85020001"), {}, "A/B Channel number", "byte 3 bit 0"},
        {"professional rates", pro("81"), pro("41"), {"A/B Sample frequency"}, "A/B Sample frequency",
         "byte 0 bits 6, 7"},
        {"emphasis in stereo", pro("8D02"), pro("8502"), {"A/B Emphasis"}, "A/B Emphasis", "byte 0 bit 3"},
        {"emphasis in two-channel mode", pro("8D08"), pro("8508"), {}, "A/B Emphasis", "byte 0 bit 3"},
        {"origins", pro("0102000000004B"), pro("0102000000004C"), {}, "A/B Origin", "byte 6 bits 0, 1, 2"},
        {"time of day", pro("01" + std::string(34, '0') + "01"), pro("01"), {"A/B Time of day"}, "A/B Time of day",
         "byte 18 bit 0"},
        {"destination reliability", pro("01" + std::string(42, '0') + "20"), pro("01"), {}, "A/B Reliability flags",
         "byte 22 bit 5"},
        {"time of day reliability", pro("01" + std::string(42, '0') + "80"), pro("01"), {"A/B Reliability flags"},
         "A/B Reliability flags", "byte 22 bit 7"},
        {"lock", pro("21"), pro("01"), {"A/B Locking of source"}, "A/B Locking of source", "byte 0 bit 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsVerdicts v = Cs_CheckPair(c.a.b, c.b.b);
        EXPECT_EQ(faults(v), c.faults);
        const CsVerdict* x = find(v, c.check);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->where, c.where);
    }
    // A professional block that differs in one field differs in its CRCC too; that is no fault.
    const CsVerdicts v = Cs_CheckPair(pro("85020000").b, pro("85020001").b);
    // Stops the test if the verdict is absent, since the next line dereferences the pointer.
    ASSERT_NE(find(v, "A/B CRCC"), nullptr);
    EXPECT_FALSE(find(v, "A/B CRCC")->fault);
}

// --- The rate ---------------------------------------------------------------------------------------

TEST(CsRate, StatedAgainstMeasured) {
    struct Case {
        const char* what;
        Block block;
        // In Hz. The deviation is measured / stated - 1: 47950 against 48000 gives -1041.7 ppm,
        // past the 1000 ppm of Level II, while 48040 gives +833.3 ppm and passes. A 0 stands for
        // no measurement and is a fault when a rate is stated.
        double measured;
        bool fault;
        // For a professional block the text also depends on what lies close by: 47950 Hz is about
        // 2 Hz from 47.952 kHz and is called nearer to it, whereas 48090 Hz is only said to be
        // more than 1000 ppm off.
        const char* says;
    } cases[] = {
        {"consumer Level II, 1042 ppm slow", hex("00000002"), 47950, true,
         "stated 48 kHz, measured 47950.0 Hz, -1041.7 ppm: beyond Level II (\xB1" "1000 ppm)"},
        {"consumer Level II, 833 ppm fast", hex("00000002"), 48040, false, "+833.3 ppm, within Level II"},
        {"consumer Level I, 62 ppm", hex("00000012"), 48003, true, "beyond Level I (\xB1" "50 ppm)"},
        {"consumer Level I, 42 ppm", hex("00000012"), 48002, false, "within Level I"},
        {"consumer Level III, -6 %", hex("00000022"), 45000, false, "within Level III"},
        {"consumer Level III, +15 %", hex("00000022"), 55000, true, "beyond Level III"},
        {"consumer no rate", hex("00000001"), 44100.8, false,
         "none stated; measured 44100.8 Hz, nearest standard rate 44.1 kHz (+18.1 ppm)"},
        {"professional 48 kHz on a pulled-down clock", pro("81"), 47950, true, "nearer 47.952 kHz"},
        {"professional 48 kHz, 1875 ppm fast", pro("81"), 48090, true, "more than 1000 ppm off"},
        {"professional 48 kHz at 44.1 kHz", pro("81"), 44100.8, true, "nearer 44.1 kHz"},
        {"professional 48 kHz", pro("81"), 48000.5, false, "stated 48 kHz, measured 48000.5 Hz, +10.4 ppm"},
        {"professional 48 kHz scaled", pro("8100000080"), 47952, false, "stated 47.952 kHz"},
        {"professional 96 kHz in byte 4", pro("0100000010"), 96001, false, "stated 96 kHz"},
        {"professional no rate", pro("01"), 44100.8, false, "none stated; measured 44100.8 Hz, nearest standard rate 44.1 kHz"},
        {"nothing measured", pro("81"), 0, true, "no rate measured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsVerdicts v = Cs_CheckRate(c.block.b, c.measured);
        // One verdict comes back even when the block states no rate or nothing was measured; the
        // assertion also guards the v[0] below.
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].fault, c.fault);
        EXPECT_NE(v[0].text.find(c.says), std::string::npos) << v[0].text;
    }
    // The rate is inversely proportional to the count, so a larger count means a slower clock:
    // 3715125 gives about 44100.8 Hz.
    EXPECT_DOUBLE_EQ(Cs_CountRate(3715125), 163840000000.0 / 3715125);
    // A count of 0 gives the same result as a count of 1, a finite number instead of a division by
    // zero.
    EXPECT_DOUBLE_EQ(Cs_CountRate(0), 163840000000.0);
}

} // namespace
