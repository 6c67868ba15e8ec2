// kivunit's channel status program: its records read back through the program's own parser and
// decoder, the presets, the alternating copyright bit, the sample-period count and the options.
#include "chstatus/chstatus.h"
#include "chstatus/chstatus_record.h"
#include "unit/chstatus_program.h"
#include "unit/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The unit's next record through the program's parser and decoder.
ChStatusModel receive(unit::RecordGenerator& gen, ChStatusParser& p, unit::Signal signal = {}) {
    const std::vector<uint8_t> r = gen.next_record(0, signal);
    // 203 bytes are the sync byte, 192 nibbles for two subframes of 24 block and 24 flag bytes, 8
    // count nibbles, the status and the check byte.
    EXPECT_EQ(r.size(), 203u);
    ChStatusRecord rec{};
    int accepted = 0;
    // The parser reports a record only on the byte that completes it, so the sum over all bytes
    // must be exactly 1. The caller owns p, so its state carries over from one call to the next.
    for (uint8_t b : r) accepted += ChStatus_RecByte(p, b, &rec);
    EXPECT_EQ(accepted, 1);
    return ChStatus_Decode(rec.blocks[0], rec.blocks[1], rec.alts[0], rec.alts[1], rec.count, rec.Error, 0);
}

// One expected text in the decoded display; several cases share a preset and differ in the row.
struct PresetCase {
    const char* preset;
    int row;
    const char* text; // subframe 1, row
};

TEST(UnitChStatus, PresetsDecodeToTheirTexts) {
    const PresetCase cases[] = {
        {"cd", 0, "Consumer"},        {"cd", 5, "CD compatible with IEC-908"}, {"cd", 6, "Original"},
        {"cd", 9, "44.1 kHz"},        {"cd", 13, "Copy permitted"},            {"cd", 14, "44100.0 Hz"},
        {"dat48", 2, "Copyright not asserted"}, {"dat48", 5, "DAT - Digital audio tape"},
        {"dat48", 6, "Original"},     {"dat48", 9, "48 kHz"},                  {"dat48", 14, "48000.0 Hz"},
        {"pro48", 0, "Professional"}, {"pro48", 2, "None"},                    {"pro48", 3, "Locked"},
        {"pro48", 4, "48 kHz"},       {"pro48", 5, "Stereophonic"},            {"pro48", 7, "Main audio"},
        {"pro48", 8, "24 bits"},      {"pro48", 9, "Not reference signal"},    {"pro48", 10, "ORIG"},
        {"pro48", 11, "DEST"},        {"pro48", 12, "00:12:34:56"},            {"pro48", 13, "12h34m56s00"},
        {"pro48", 14, "48000.0 Hz"},
    };
    for (const PresetCase& k : cases) {
        // Fresh options, generator and parser for each case keep one preset from leaking into the
        // next.
        unit::Options o;
        std::string error;
        ASSERT_TRUE(unit::apply_cs_option("--cs", k.preset, o.chstatus, error)) << error;
        unit::ChStatusRecords gen(o.chstatus);
        ChStatusParser p;
        const ChStatusModel m = receive(gen, p);
        EXPECT_STREQ(m.ChValue[0][k.row], k.text) << k.preset << " row " << k.row;
        // --cs sets both subframes, so their texts must match. Row 14, the measured rate, is
        // checked in subframe 1 only; for it this line compares row 0 instead.
        EXPECT_STREQ(m.ChValue[1][k.row < 14 ? k.row : 0], m.ChValue[0][k.row < 14 ? k.row : 0]) << k.preset;
    }
}

TEST(UnitChStatus, ProfessionalPresetCarriesItsCrcc) {
    uint8_t b[24];
    std::string error;
    ASSERT_TRUE(unit::parse_cs_block("pro48", b, error));
    EXPECT_EQ(b[23], unit::cs_crcc(b));
    // The CRC register run on to the end of the block, CRCC included, comes out at zero.
    uint8_t reg = 0xFF;
    // Bits enter lowest first. After 23 bytes the register equals the CRCC, so during the last
    // byte each data bit cancels the register's low bit, no feedback is applied and eight shifts
    // leave 0. Any other last byte would leave a remainder.
    for (int i = 0; i < 24; ++i)
        for (int k = 0; k < 8; ++k) reg = ((reg ^ (b[i] >> k)) & 1) ? uint8_t((reg >> 1) ^ 0xB8) : uint8_t(reg >> 1);
    EXPECT_EQ(reg, 0);
    // A block of zeros has another CRCC than one with a single bit set.
    uint8_t z[24] = {}, one[24] = {};
    one[0] = 0x01;
    EXPECT_NE(unit::cs_crcc(z), unit::cs_crcc(one));
}

TEST(UnitChStatus, AlternatingCopyrightBit) {
    unit::ChStatusInput in;
    std::string error;
    ASSERT_TRUE(unit::apply_cs_option("--cs2", "pro48", in, error));
    in.alt_copyright = true;
    unit::ChStatusRecords gen(in);
    ChStatusParser p;
    for (int i = 0; i < 4; ++i) {
        const std::vector<uint8_t> r = gen.next_record(0, unit::Signal{});
        // Position 1: low nibble of subframe 1's byte 0; position 5: low nibble of its flag byte 0.
        EXPECT_EQ(r[1] & 0x04, i % 2 ? 0x04 : 0x00) << i;
        // The flag stays set in every record, also in those where the bit itself happens to be 0.
        EXPECT_EQ(r[5], 0x04) << i;
        // The professional subframe keeps its byte 0 (0x85) and has no flags.
        EXPECT_EQ(r[97], 0x05) << i;
        EXPECT_EQ(r[101], 0x00) << i;
    }
    // This fifth record is the first one p sees, so the alternation must be read from the flag and
    // not from comparing records.
    const ChStatusModel m = receive(gen, p);
    EXPECT_STREQ(m.ChValue[0][2], "Copybit is alternating");
    EXPECT_STREQ(m.ChValue[0][13], "Copy prohibited"); // a CD source with an alternating bit
    EXPECT_STREQ(m.ChValue[1][0], "Professional");
}

TEST(UnitChStatus, SamplePeriodCount) {
    // The count is 163840000000 divided by the rate, rounded to nearest: 44100 gives 3715192.74
    // and so 3715193. The dividend itself does not fit in 32 bits.
    EXPECT_EQ(unit::period_count(48000), 3413333u);
    EXPECT_EQ(unit::period_count(44100), 3715193u);
    EXPECT_EQ(unit::period_count(32000), 5120000u);
    EXPECT_EQ(unit::period_count(1000), 163840000u);
    uint8_t b[24] = {};
    // With bit 0 of byte 0 clear, the consumer form, the rate is taken from byte 3, and 0 there
    // means 44100.
    EXPECT_EQ(unit::stated_rate(b), 44100);
    b[3] = 0x03;
    EXPECT_EQ(unit::stated_rate(b), 32000);
    b[3] = 0x01; // reserved: none stated
    EXPECT_EQ(unit::stated_rate(b), 48000);
    // Bit 0 now marks the block as professional and the rate comes from byte 0. Byte 3 still holds
    // 0x01, which no longer counts.
    b[0] = 0x41;
    EXPECT_EQ(unit::stated_rate(b), 44100);
    b[0] = 0x01;
    EXPECT_EQ(unit::stated_rate(b), 48000);

    // An explicit rate wins over the stated one.
    unit::ChStatusInput in;
    in.fs = 47952;
    unit::ChStatusRecords gen(in);
    ChStatusParser p;
    // 47952 becomes the count 3416750, and dividing back gives 47952.001, which one decimal shows
    // as 47952.0.
    EXPECT_STREQ(receive(gen, p).ChValue[0][14], "47952.0 Hz");
}

struct StatusCase {
    const char* code;
    bool lock;
    uint8_t want; // the status nibble of the record
};

// The status is read from the raw record at position 201, after the sync byte, 192 data nibbles
// and 8 count nibbles. Through the parser a single error would not show, because it takes three
// error records in a row.
TEST(UnitChStatus, StatusCodeOfTheRecord) {
    const StatusCase cases[] = {
        {"ok", true, 0}, {"crc", true, 1}, {"receive", true, 3}, {"5", true, 5}, {"nolock", true, 7},
        {"ok", false, 7}, // a receiver without lock reports it
    };
    for (const StatusCase& k : cases) {
        unit::ChStatusInput in;
        std::string error;
        ASSERT_TRUE(unit::apply_cs_option("--status", k.code, in, error)) << error;
        unit::ChStatusRecords gen(in);
        unit::Signal s;
        s.lock = k.lock;
        const std::vector<uint8_t> r = gen.next_record(0, s);
        EXPECT_EQ(r[201], k.want) << k.code;
    }
}

// For a refused command line only ok matters; the fields after it are not compared. An fs of 0
// stands for no explicit rate, as "auto" gives.
struct ArgsCase {
    std::vector<std::string> args;
    bool ok;
    uint8_t cs1_0, cs2_0; // byte 0 of each block
    double fs;
    uint8_t status;
    bool alt;
};

TEST(UnitChStatus, CommandLine) {
    // 48 hex digits make the 24 bytes of a block. The refused variants have too few digits, or the
    // right length with two characters that are not hex.
    const std::string hex48 = "0102030405060708090A0B0C0D0E0F101112131415161718";
    const ArgsCase cases[] = {
        {{}, true, 0x00, 0x00, 0, 0, false},
        {{"--cs", "pro48"}, true, 0x85, 0x85, 0, 0, false},
        {{"--cs1", "dat48", "--cs2", "pro48"}, true, 0x04, 0x85, 0, 0, false},
        {{"--cs2", hex48}, true, 0x00, 0x01, 0, 0, false},
        {{"--cs1", "0102"}, false, 0, 0, 0, 0, false},
        {{"--cs1", hex48.substr(0, 46) + "XY"}, false, 0, 0, 0, 0, false},
        {{"--cs", "vinyl"}, false, 0, 0, 0, 0, false},
        {{"--cs"}, false, 0, 0, 0, 0, false},
        {{"--fs", "44056", "--status", "nolock", "--alt-copyright"}, true, 0x00, 0x00, 44056, 7, true},
        {{"--fs", "auto"}, true, 0x00, 0x00, 0, 0, false},
        {{"--fs", "10"}, false, 0, 0, 0, 0, false},
        {{"--fs", "48k"}, false, 0, 0, 0, 0, false},
        {{"--status", "16"}, false, 0, 0, 0, 0, false},
        {{"--status", "lost"}, false, 0, 0, 0, 0, false},
    };
    for (const ArgsCase& k : cases) {
        std::vector<std::string> args = k.args;
        args.insert(args.begin(), "kivunit");
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change after this loop.
        for (auto& a : args) argv.push_back(a.data());
        unit::Options o;
        std::string error;
        const bool ok = unit::parse_args(int(argv.size()), argv.data(), o, error);
        const std::string what = args.size() > 1 ? args[1] + " " + (args.size() > 2 ? args[2] : "") : "none";
        ASSERT_EQ(ok, k.ok) << what << ": " << error;
        // A refused line must also give a reason; the options are not looked at after a failure.
        if (!ok) {
            EXPECT_FALSE(error.empty()) << what;
            continue;
        }
        EXPECT_EQ(o.chstatus.cs[0][0], k.cs1_0) << what;
        EXPECT_EQ(o.chstatus.cs[1][0], k.cs2_0) << what;
        EXPECT_EQ(o.chstatus.fs, k.fs) << what;
        EXPECT_EQ(o.chstatus.status, k.status) << what;
        EXPECT_EQ(o.chstatus.alt_copyright, k.alt) << what;
    }
}

TEST(UnitChStatus, StandardInputCommands) {
    struct Case {
        const char* line;
        unit::Command want;
    } cases[] = {
        {"cs pro48", unit::Command::Done},      {"cs1 cd", unit::Command::Done},
        {"cs2 nothing", unit::Command::Error},  {"alt-copyright on", unit::Command::Done},
        {"alt-copyright maybe", unit::Command::Error}, {"fs 32000", unit::Command::Done},
        {"fs fast", unit::Command::Error},      {"status receive", unit::Command::Done},
        {"status 99", unit::Command::Error},
    };
    // All commands work on the same options, in order. The values checked below therefore also
    // prove that a refused command leaves the earlier setting alone: "cs2 nothing" keeps the 0x85
    // set by "cs pro48", and "status 99" keeps 3.
    unit::Options o;
    std::string reply;
    for (const auto& c : cases) EXPECT_EQ(unit::apply_command(c.line, o, reply), c.want) << c.line << ": " << reply;
    EXPECT_EQ(o.chstatus.cs[0][0], 0x00);
    EXPECT_EQ(o.chstatus.cs[1][0], 0x85);
    EXPECT_TRUE(o.chstatus.alt_copyright);
    EXPECT_EQ(o.chstatus.fs, 32000);
    EXPECT_EQ(o.chstatus.status, 3);
    // Without a code, status prints the settings.
    EXPECT_EQ(unit::apply_command("status", o, reply), unit::Command::Done);
    EXPECT_NE(reply.find("silent off"), std::string::npos) << reply;
    EXPECT_NE(reply.find("cs2 85"), std::string::npos) << reply;
    EXPECT_NE(reply.find("status 3"), std::string::npos) << reply;
    // Printing the settings must not reset the status code.
    EXPECT_EQ(o.chstatus.status, 3);
}

} // namespace
