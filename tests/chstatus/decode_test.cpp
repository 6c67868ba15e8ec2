// Decoding of channel status blocks into the rows of the display model.
#include "base/settings.h"
#include "chstatus/chstatus.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int L = -1; // the label column

// One expected text in the table; cells that are not listed are not checked.
struct Cell {
    int col; // L, 0 (subframe 1) or 1 (subframe 2)
    int row;
    const char* text;
};

// The two channel status blocks and, for each, the flags of the bits that alternate. All zero is a
// valid consumer block with nothing alternating.
struct Blocks {
    uint8_t b[2][24] = {};
    uint8_t alt[2][24] = {};
};

using Bytes = std::vector<std::pair<int, uint8_t>>; // byte number, value

// Sets the listed bytes and leaves the others 0, so a case names just what matters to it. Byte
// numbers are not checked and must be 0 to 23.
Blocks make(const Bytes& sf1, const Bytes& sf2 = {}) {
    Blocks k;
    for (auto [i, v] : sf1) k.b[0][i] = v;
    for (auto [i, v] : sf2) k.b[1][i] = v;
    return k;
}

// The default count gives the "44100.8 Hz" that several tests expect in row 14.
ChStatusModel decode(const Blocks& k, uint8_t status = 0, uint16_t ignerr = 0, uint32_t count = 3715125) {
    return ChStatus_Decode(k.b[0], k.b[1], k.alt[0], k.alt[1], count, status, ignerr);
}

// Returns a std::string so that EXPECT_EQ compares the characters and not the addresses.
std::string cell(const ChStatusModel& m, int col, int row) {
    return col == L ? m.ChLabel[row] : m.ChValue[col][row];
}

void expect_cells(const ChStatusModel& m, const std::vector<Cell>& want) {
    for (const Cell& c : want)
        EXPECT_EQ(cell(m, c.col, c.row), c.text) << "column " << c.col << " row " << c.row;
}

// Ten bytes, each as two digits and a space, with the last space kept. It fits both reserved rows,
// since bytes 4-13 and 14-23 are ten each.
const char* const kZero = "00 00 00 00 00 00 00 00 00 00 ";

TEST(ChStatusDecode, AllZeroBlocksReadAsConsumerGeneralNoOriginal) {
    const ChStatusModel m = decode(Blocks{});
    const char* labels[15] = {"Channel use", "Data use", "Copyright", "Emphasis", "Mode", "Category",
                              "Generation status", "Source number", "Channel number", "Sample frequency",
                              "Clock accuracy", "Reserved bytes 4-13", "Reserved bytes 14-23", "SCMS",
                              "Measured s/f"};
    // One entry fewer than the labels, because row 14 is measured and not decoded from the block.
    // The \xB1 stands in a literal of its own: a hexadecimal escape would otherwise take the
    // digits after it as part of the number.
    const char* values[14] = {"Consumer", "Audio", "Copyright asserted", "None", "Mode 0", "General",
                              "No indication/no original", "Unspecified", "Unspecified", "44.1 kHz",
                              "Level II, \xB1" "1000 ppm", kZero, kZero, "Copy prohibited"};
    for (int r = 0; r < 15; ++r) EXPECT_STREQ(m.ChLabel[r], labels[r]) << r;
    for (int sf = 0; sf < 2; ++sf)
        for (int r = 0; r < 14; ++r) EXPECT_STREQ(m.ChValue[sf][r], values[r]) << sf << " " << r;
    EXPECT_STREQ(m.ChValue[0][14], "44100.8 Hz");
    // The measured rate belongs to the signal as a whole and is shown in the first column alone.
    EXPECT_STREQ(m.ChValue[1][14], "");
    EXPECT_EQ(m.ChFlags[0], CHF_COPYRIGHT | CHF_NO_ORIGINAL);
    for (int sf = 0; sf < 2; ++sf)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m.ChReliable[sf][i], 1);
}

// Bytes for both subframes and the cells they must give. Bit 0 of byte 0 makes a subframe
// professional; without it the consumer rows apply.
struct Case {
    const char* name;
    // In a consumer block byte 2 holds two numbers: 0x2F is source 15 in the low half and channel
    // 2, "B", in the high half. Byte 3 has the rate in its low half and the clock accuracy above
    // it, so 0x12 reads as 48 kHz, Level I.
    Bytes sf1, sf2;
    uint8_t alt1 = 0; // byte 0 of subframe 1's alternation flags
    // Numbers are put together low byte first: 4E 61 BC is 0xBC614E, or 12345678, shown as
    // "12:34:56:78". For the time, AB 11 is 4523 hundredths, or 45.23 s; 00 D6 83 is 8640000, one
    // past the end of the day, and reads "Error".
    std::vector<Cell> want;
};

const Case kCases[] = {
    {"CD source: inverted generation bit, copy permitted", {{1, 0x01}}, {{1, 0x01}}, 0,
     {{0, 2, "Copyright asserted"}, {0, 5, "CD compatible with IEC-908"}, {0, 6, "Original"},
      {0, 13, "Copy permitted"}, {1, 13, "Copy permitted"}}},
    {"CD source with alternating copyright bit", {{1, 0x01}}, {{1, 0x01}}, 0x04,
     {{0, 2, "Copybit is alternating"}, {0, 13, "Copy prohibited"}, {1, 2, "Copyright asserted"},
      {1, 13, "Copy permitted"}}},
    {"alternating bit alone, no CD: copy permitted", {{0, 0x04}, {1, 0x80}}, {}, 0x04,
     {{0, 2, "Copybit is alternating"}, {0, 6, "Original"}, {0, 13, "Copy permitted"}}},
    {"CD, no original, copyright not asserted", {{0, 0x04}, {1, 0x81}}, {}, 0,
     {{0, 2, "Copyright not asserted"}, {0, 6, "No indication/no original"}, {0, 13, "Copy permitted"}}},
    {"non-audio prohibits copying whatever else", {{0, 0x06}, {1, 0x80}}, {{0, 0x02}}, 0,
     {{0, 1, "Non-audio"}, {0, 13, "Copy prohibited"}, {1, 1, "Non-audio"}, {1, 13, "Copy prohibited"}}},
    {"consumer fields", {{0, 0x08}, {2, 0x2F}, {3, 0x12}}, {{0, 0x50}, {2, 0xF1}, {3, 0x23}}, 0,
     {{0, 3, "50/15us"}, {0, 7, "15"}, {0, 8, "B"}, {0, 9, "48 kHz"}, {0, 10, "Level I, \xB1" "50 ppm"},
      {1, 3, "Reserved state"}, {1, 4, "Reserved state"}, {1, 7, "1"}, {1, 8, "O"}, {1, 9, "32 kHz"},
      {1, 10, "Level III, variable pitch"}}},
    {"consumer reserved states", {{0, 0x38}, {3, 0x31}}, {{0, 0x80}, {3, 0x0C}}, 0,
     {{0, 3, "Reserved state"}, {0, 9, "Reserved state"}, {0, 10, "Reserved state"},
      {1, 4, "Reserved state"}, {1, 9, "Reserved state"}}},
    {"hexadecimal dumps",
     {{4, 0x0A}, {5, 0xFF}, {6, 0x10}, {13, 0x01}, {14, 0xAB}, {23, 0xC0}}, {}, 0,
     {{0, 11, "0A FF 10 00 00 00 00 00 00 01 "}, {0, 12, "AB 00 00 00 00 00 00 00 00 C0 "}}},
    {"consumer subframe 1, professional subframe 2", {}, {{0, 0x01}, {2, 0x2C}}, 0,
     {{L, 2, "Copyright"}, {L, 7, "Source number"}, {1, 0, "Professional"}, {1, 2, "Not indicated"},
      {1, 7, "Main audio"}, {1, 8, "24 bits"}, {1, 12, "00:00:00:00"}, {0, 0, "Consumer"}}},
    {"professional subframe 1, consumer subframe 2", {{0, 0x01}}, {}, 0,
     {{L, 2, "Emphasis"}, {L, 13, "Time of day"}, {0, 0, "Professional"}, {1, 0, "Consumer"},
      {1, 13, "Copy prohibited"}}},
    {"professional byte 0",
     {{0, 0x0D | 0x20 | 0x40}}, {{0, 0x1D | 0x80}}, 0,
     {{0, 2, "50/15us"}, {0, 3, "Unlocked"}, {0, 4, "44.1 kHz"}, {1, 2, "CCITT J.17"}, {1, 3, "Locked"},
      {1, 4, "48 kHz"}}},
    {"professional byte 0, other values", {{0, 0x05 | 0xC0}}, {{0, 0x09}}, 0,
     {{0, 2, "None"}, {0, 4, "32 kHz"}, {1, 2, "Reserved state"}, {1, 4, "Not indicated"}}},
    {"professional byte 1", {{0, 0x01}, {1, 0x82}}, {{0, 0x01}, {1, 0xC4}}, 0,
     {{0, 5, "Stereophonic"}, {0, 6, "192 bit block structure"}, {1, 5, "Single channel"},
      {1, 6, "User defined application"}}},
    {"professional byte 1, other values", {{0, 0x01}, {1, 0x08}}, {{0, 0x01}, {1, 0x4C}}, 0,
     {{0, 5, "Two channels"}, {0, 6, "Mode not indicated"}, {1, 5, "Primary/secondary"},
      {1, 6, "Reserved state"}}},
    {"professional mode reserved", {{0, 0x01}, {1, 0x00}}, {{0, 0x01}, {1, 0x01}}, 0,
     {{0, 5, "Mode not indicated"}, {1, 5, "Reserved state"}}},
    {"word length without main audio", {{0, 0x01}, {2, 0x28}}, {{0, 0x01}, {2, 0x18}}, 0,
     {{0, 7, "Not defined"}, {0, 8, "20 bits"}, {1, 7, "Not defined"}, {1, 8, "reserved state"}}},
    {"word length with main audio", {{0, 0x01}, {2, 0x0C}}, {{0, 0x01}, {2, 0x34}}, 0,
     {{0, 7, "Main audio"}, {0, 8, "20 bits"}, {1, 7, "Main audio"}, {1, 8, "21 bits"}}},
    {"auxiliary bits", {{0, 0x01}, {2, 0x12}}, {{0, 0x01}, {2, 0x26}}, 0,
     {{0, 7, "Single coordination signal"}, {0, 8, "18 bits"}, {1, 7, "User defined application"},
      {1, 8, "19 bits"}}},
    {"auxiliary bits odd, word length 0x38", {{0, 0x01}, {2, 0x3B}}, {{0, 0x01}, {2, 0x31}}, 0,
     {{0, 7, "Reserved state"}, {0, 8, "reserved state"}, {1, 7, "Reserved state"}, {1, 8, "17 bits"}}},
    {"reference signal", {{0, 0x01}, {4, 0x01}}, {{0, 0x01}, {4, 0xFE}}, 0,
     {{0, 9, "Grade 2 reference signal"}, {1, 9, "Grade 1 reference signal"}}},
    {"reference signal 0 and 3", {{0, 0x01}}, {{0, 0x01}, {4, 0x03}}, 0,
     {{0, 9, "Not reference signal"}, {1, 9, "Reserved state"}}},
    {"origin and destination: 7 bits, zero bytes skipped",
     {{0, 0x01}, {6, 'K'}, {7, 'I'}, {8, 'V'}, {9, '1'}, {10, 0xC4}, {11, 0}, {12, 'S'}, {13, 0x80}},
     {{0, 0x01}}, 0,
     {{0, 10, "KIV1"}, {0, 11, "DS"}, {1, 10, ""}, {1, 11, ""}}},
    {"sample number and time of day, low byte first",
     {{0, 0x01}, {14, 0x4E}, {15, 0x61}, {16, 0xBC}, {18, 0xAB}, {19, 0x11}},
     {{0, 0x01}, {18, 0x00}, {19, 0xD6}, {20, 0x83}}, 0,
     {{0, 12, "12:34:56:78"}, {0, 13, "00h00m45s23"}, {1, 12, "00:00:00:00"}, {1, 13, "Error"}}},
};

// The label column follows subframe 1, even when subframe 2 has the other format; the two mixed
// cases check this. The origin case drops bit 7 and skips bytes that are then 0: 0xC4 becomes D
// and 0x80 disappears, which leaves "DS".
TEST(ChStatusDecode, Rows) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Blocks k = make(c.sf1, c.sf2);
        // Subframe 2 never gets alternation flags here, so with equal bytes in both it shows the
        // result without alternation next to the one with it.
        k.alt[0][0] = c.alt1;
        expect_cells(decode(k), c.want);
    }
}

// A category code and how its generation bit is read. The test sets bit 7 itself, so byte1 must
// leave it clear.
struct CategoryCase {
    uint8_t byte1; // bit 7 clear
    const char* category;
    bool inverted; // the generation bit reads the other way
};

// Pairs that share a text show which bits do not matter within a group: 0x08 and 0x48 are both
// solid state memory. In the laser group the same bit does count, as 0x09 is a CD and 0x49 a Mini
// disc. Codes without a text of their own fall back to the reserved state of their group, or to
// the general one, as 0x7F does.
const CategoryCase kCategories[] = {
    {0x00, "General", false}, {0x40, "Experimental", false}, {0x08, "Solid state memory", false},
    {0x48, "Solid state memory", false}, {0x10, "Reserved state", false}, {0x50, "Reserved state", false},
    {0x01, "CD compatible with IEC-908", true}, {0x09, "CD not comp. with IEC-908", true},
    {0x49, "MD - Mini disc", true}, {0x11, "Laser optical res. state", true},
    {0x02, "PCM encoder/decoder", false}, {0x12, "Digital signal mixer", false},
    {0x1A, "Sample-rate converter", false}, {0x22, "Digital sound sampler", false},
    {0x0A, "Digital conv. res. state", false}, {0x03, "DAT - Digital audio tape", false},
    {0x0B, "Digital audio VCR", false}, {0x43, "DCC", false}, {0x13, "Magnetic tape res. state", false},
    {0x04, "Broadcast rec. Japan", true}, {0x0C, "Broadcast rec. Europe", true},
    {0x44, "Electronic software del.", true}, {0x64, "Broadcast rec. USA", true},
    {0x14, "Broadcast rec.", true}, {0x05, "Syntesizer", false}, {0x0D, "Microphone", false},
    {0x15, "Musical instrument", false}, {0x06, "A/D conv. w/o copy prot.", false},
    {0x16, "A/D conv. with copy prot.", false}, {0x0E, "Broadcast reception", true},
    {0x1E, "Broadcast reception", true}, {0x66, "A/D conv. w/o copy prot.", false},
    {0x07, "Reserved state", false}, {0x7F, "Reserved state", false},
};

// Decodes each code twice, with bit 7 clear and set. The category must not change, while the
// generation status must. For 0x01, which is inverted, clear reads "Original" and 0x81 reads "No
// indication/no original"; for 0x00 it is the other way round.
TEST(ChStatusDecode, CategoryAndGenerationStatus) {
    for (const CategoryCase& c : kCategories) {
        SCOPED_TRACE(testing::Message() << "byte 1 = " << int(c.byte1));
        const ChStatusModel clear = decode(make({{0, 0x04}, {1, c.byte1}}));
        // The cast is needed because the | gives an int, which braces do not accept for a uint8_t.
        const ChStatusModel set = decode(make({{0, 0x04}, {1, uint8_t(c.byte1 | 0x80)}}));
        EXPECT_STREQ(clear.ChValue[0][5], c.category);
        EXPECT_STREQ(set.ChValue[0][5], c.category);
        EXPECT_EQ(clear.InvertedL[0], c.inverted);
        EXPECT_STREQ(clear.ChValue[0][6], c.inverted ? "Original" : "No indication/no original");
        EXPECT_STREQ(set.ChValue[0][6], c.inverted ? "No indication/no original" : "Original");
    }
}

// Bits 4 to 7 of byte 22 belong to flags 0 to 3, and a set bit clears its flag: 0x60 clears flags
// 1 and 2. The low half has no effect, so 0x0F leaves all four at 1.
TEST(ChStatusDecode, ProfessionalReliabilityFromByte22) {
    struct R {
        uint8_t byte22;
        uint16_t want[4];
    };
    const R cases[] = {{0x80, {1, 1, 1, 0}}, {0x10, {0, 1, 1, 1}}, {0x60, {1, 0, 0, 1}},
                       {0xF0, {0, 0, 0, 0}}, {0x0F, {1, 1, 1, 1}}};
    for (const R& c : cases) {
        // Subframe 2 gets the same byte 22 but stays consumer, where the byte is not a reliability
        // mark and the flags must remain 1.
        const ChStatusModel m = decode(make({{0, 0x01}, {22, c.byte22}}, {{22, c.byte22}}));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m.ChReliable[0][i], c.want[i]) << int(c.byte22) << " flag " << i;
            EXPECT_EQ(m.ChReliable[1][i], 1) << "consumer subframe 2";
        }
    }
}

// Rows 1 ... 13 of the label column and of the given subframe are empty except row 1.
void expect_crc_overlay(const ChStatusModel& m, int sf) {
    EXPECT_STREQ(m.ChLabel[0], "Channel use");
    EXPECT_STREQ(m.ChLabel[1], "Error state");
    EXPECT_STREQ(m.ChLabel[14], "Measured s/f");
    EXPECT_STREQ(m.ChValue[sf][0], "Professional");
    EXPECT_STREQ(m.ChValue[sf][1], "<<< CRC error >>>");
    // Row 14 of the values is left to the caller, since it holds the measured rate in subframe 1
    // and nothing in subframe 2.
    for (int r = 2; r < 14; ++r) {
        EXPECT_STREQ(m.ChLabel[r], "") << r;
        EXPECT_STREQ(m.ChValue[sf][r], "") << r;
    }
}

TEST(ChStatusDecode, CrcErrorBlanksEveryProfessionalSubframe) {
    const ChStatusModel m = decode(make({{0, 0x01}}, {{0, 0x01}}), CHS_CRC);
    expect_crc_overlay(m, 0);
    expect_crc_overlay(m, 1);
    EXPECT_STREQ(m.ChValue[0][14], "44100.8 Hz");
}

// The error is applied to each subframe by its own format. Subframe 2 keeps its decoded values,
// although the shared labels beside them are blanked.
TEST(ChStatusDecode, CrcErrorLeavesConsumerSubframeDecoded) {
    const ChStatusModel m = decode(make({{0, 0x01}}, {{1, 0x01}}), CHS_CRC);
    expect_crc_overlay(m, 0);
    expect_cells(m, {{1, 0, "Consumer"}, {1, 1, "Audio"}, {1, 5, "CD compatible with IEC-908"},
                     {1, 11, kZero}, {1, 13, "Copy permitted"}});
}

// One professional subframe is enough to blank the labels, even when it is the second and the
// labels would have come from the consumer subframe.
TEST(ChStatusDecode, CrcErrorOnSubframe2BlanksTheConsumerLabels) {
    const ChStatusModel m = decode(make({}, {{0, 0x01}}), CHS_CRC);
    expect_crc_overlay(m, 1);
    expect_cells(m, {{0, 0, "Consumer"}, {0, 2, "Copyright asserted"}, {0, 13, "Copy prohibited"}});
}

// The CRC status matters just for professional blocks, so a consumer pair decodes as usual. With
// the last argument at 1, professional blocks do too.
TEST(ChStatusDecode, CrcStatusIgnoredForConsumerBlocksAndWithIgnErr) {
    const ChStatusModel consumer = decode(Blocks{}, CHS_CRC);
    EXPECT_STREQ(consumer.ChLabel[1], "Data use");
    EXPECT_STREQ(consumer.ChValue[0][1], "Audio");
    const ChStatusModel ignored = decode(make({{0, 0x01}}, {{0, 0x01}}), CHS_CRC, 1);
    EXPECT_STREQ(ignored.ChLabel[1], "Data use");
    EXPECT_STREQ(ignored.ChValue[0][2], "Not indicated");
    EXPECT_STREQ(ignored.ChValue[1][1], "Audio");
}

// Unlike a CRC error, these hide both columns whatever the format, and the message stands in row 0
// instead of row 1.
TEST(ChStatusDecode, CommunicationErrorsReplaceTheTableButNotTheRate) {
    struct E {
        uint8_t status;
        const char* text;
    };
    const E cases[] = {{CHS_NOLOCK, "<<< no lock error >>>"}, {CHS_RECEIVE, "<<< receive error >>>"},
                       {CHS_RECEIVE2, "<<< receive error >>>"}};
    for (const E& e : cases) {
        // A consumer and a professional pair, to show that the format makes no difference here.
        for (const Blocks& k : {Blocks{}, make({{0, 0x01}}, {{0, 0x01}})}) {
            SCOPED_TRACE(testing::Message() << "status " << int(e.status) << " block " << int(k.b[0][0]));
            // A count of 1 gives a rate unlike the usual one, so the check of row 14 proves that
            // it was worked out from this call's count in spite of the error.
            const ChStatusModel m = decode(k, e.status, 0, 1);
            EXPECT_STREQ(m.ChLabel[0], "Error state");
            EXPECT_STREQ(m.ChValue[0][0], e.text);
            EXPECT_STREQ(m.ChValue[1][0], e.text);
            for (int r = 1; r < 14; ++r) {
                EXPECT_STREQ(m.ChLabel[r], "") << r;
                EXPECT_STREQ(m.ChValue[0][r], "") << r;
                EXPECT_STREQ(m.ChValue[1][r], "") << r;
            }
            EXPECT_STREQ(m.ChLabel[14], "Measured s/f");
            EXPECT_STREQ(m.ChValue[0][14], "163840000000.0 Hz");
        }
    }
}

TEST(ChStatusDecode, OtherStatusCodesAndIgnErrLeaveTheTexts) {
    // The status is compared as a whole value and not bit by bit: 255 has all bits set and still
    // shows no error.
    for (uint8_t status : {2, 4, 6, 8, 255}) {
        const ChStatusModel m = decode(Blocks{}, status);
        EXPECT_STREQ(m.ChValue[0][0], "Consumer") << int(status);
        EXPECT_STREQ(m.ChLabel[1], "Data use") << int(status);
    }
    const ChStatusModel m = decode(Blocks{}, CHS_NOLOCK, 1);
    EXPECT_STREQ(m.ChLabel[0], "Channel use");
    EXPECT_STREQ(m.ChValue[1][0], "Consumer");
}

// The rate is 163840000000 divided by the count, with one decimal: 5120000 gives 32000.0. A count
// of 0 gives the same text as 1, so nothing is divided by zero. The largest 32-bit count gives
// 38.1.
TEST(ChStatusDecode, MeasuredSampleFrequency) {
    struct F {
        uint32_t count;
        const char* text;
    };
    const F cases[] = {{3715125, "44100.8 Hz"}, {1, "163840000000.0 Hz"}, {0, "163840000000.0 Hz"},
                       {3413333, "48000.0 Hz"}, {5120000, "32000.0 Hz"}, {0xFFFFFFFF, "38.1 Hz"}};
    for (const F& f : cases) EXPECT_STREQ(decode(Blocks{}, 0, 0, f.count).ChValue[0][14], f.text) << f.count;
}

// Unlike decode() above, this call takes the ignore switch from settings.IgnErr and leaves its
// result in the shared chstat.
TEST(ChStatusDecode, DecodeChStatusFillsTheSharedModelWithTheIgnErrSetting) {
    reset_settings();
    reset_chstatus_model();
    const uint8_t zero[24] = {};
    Decode_ChStatus(nullptr, zero, zero, zero, zero, 3715125, CHS_NOLOCK);
    EXPECT_STREQ(chstat.ChValue[0][0], "<<< no lock error >>>");
    // The call is repeated with the same arguments, so the changed text can come from the setting
    // alone.
    settings.IgnErr = 1;
    Decode_ChStatus(nullptr, zero, zero, zero, zero, 3715125, CHS_NOLOCK);
    EXPECT_STREQ(chstat.ChValue[0][0], "Consumer");
    EXPECT_STREQ(chstat.ChValue[0][14], "44100.8 Hz");
    // Settings and model are shared by the whole test program, so they are put back for the tests
    // that follow.
    reset_settings();
    reset_chstatus_model();
}

} // namespace
