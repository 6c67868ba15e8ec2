// The modifier's item tables, its output blocks and record, the CRCC, the decoding of input blocks
// and the input record parser.
#include "chstatus/chmodify.h"
#include "link/cs_crcc.h"
#include "chstatus/chmodify_record.h"
#include "record_bytes.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the modifier's data handling without a window or a serial link. On the way out,
// ChModify_Block turns one subframe of OutState into a 24-byte block and ChModify_OutRecord packs
// two blocks into the record; ChModify_SplitRecord undoes that. On the way in, ChModify_RecByte
// takes a record byte by byte and ChModify_Decode turns two blocks into an InStateT, whose rows
// ChModify_InText gives as text. OutState is global, so the fixture resets the system state before
// each test.
std::string hex(const uint8_t* b, size_t n) {
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) s += {d[b[i] >> 4], d[b[i] & 15]};
    return s;
}

class ModifyModel : public testing::Test {
protected:
    void SetUp() override { reset_system_state(); }
    // Gives a block of the present OutState as text. Two digits stand for one byte, so byte n
    // starts at character 2 * n.
    std::string block(int sf) {
        uint8_t b[CH_BLOCK];
        ChModify_Block(OutState, sf, b);
        return hex(b, CH_BLOCK);
    }
};

// Item 0 is the placeholder for values without a meaning. It has row 0 and value 0xFF, so the loop
// over the real items starts at 1.
TEST_F(ModifyModel, TablesHaveTheirItemsRowsAndPlaceholders) {
    struct Case {
        const ChItem* items;
        int count;
        int last_row;
    } tables[] = {{ConItems, CON_ITEMS, 10}, {ProItems, PRO_ITEMS, 9}};
    for (const Case& t : tables) {
        EXPECT_STREQ(t.items[0].text, "Reserved");
        EXPECT_EQ(t.items[0].value, 0xFF);
        EXPECT_EQ(t.items[0].row, 0);
        for (int i = 1; i < t.count; ++i) {
            EXPECT_GE(t.items[i].row, 1) << i;
            EXPECT_LE(t.items[i].row, t.last_row) << i;
            // Strictly less, to leave room for the terminating zero.
            EXPECT_LT(std::strlen(t.items[i].text), size_t(CM_TEXT_LEN)) << i;
            // A value may only have bits inside its mask, or a masked byte could never equal it.
            EXPECT_EQ(t.items[i].value & ~t.items[i].mask, 0) << i;
        }
    }
    // The state stores choices as indices into these tables, such as con[5] = 21 for CD, so an
    // item that moves changes what a stored index means. These spot checks pin some positions.
    EXPECT_STREQ(ConItems[27].text, "Video tape recorder ");
    EXPECT_STREQ(ConItems[46].text, "15");
    EXPECT_STREQ(ConItems[62].text, "O");
    EXPECT_EQ(ConItems[62].value, 0xF0);
    EXPECT_STREQ(ConItems[68].text, "Level I, 50 ppm");
    EXPECT_STREQ(ProItems[28].text, "20 bits");
    EXPECT_EQ(ProItems[28].flag, 1);
    EXPECT_EQ(ProItems[34].value, 0x28);
    EXPECT_EQ(ProItems[34].flag, 0);
    EXPECT_STREQ(ProItems[38].text, "Grade 2 reference signal");
}

TEST_F(ModifyModel, CrccOfPublishedVectors) {
    uint8_t b[23] = {0x01};
    EXPECT_EQ(cs_crcc(b, 23), 0x32);
    // Run over the whole block with its CRCC, the register comes out at zero.
    uint8_t full[24] = {0x01};
    full[23] = 0x32;
    EXPECT_EQ(cs_crcc(full, 24), 0x00);
}

TEST_F(ModifyModel, DefaultConsumerRecord) {
    uint8_t b1[CH_BLOCK], b2[CH_BLOCK], rec[CM_OUT_RECORD];
    ChModify_Block(OutState, 0, b1);
    ChModify_Block(OutState, 1, b2);
    EXPECT_EQ(hex(b1, CH_BLOCK), "0080" + std::string(44, '0'));
    ChModify_OutRecord(b1, b2, rec);
    // The record takes two bytes of subframe 1, then two of subframe 2, and so on. Byte 1 is 0x80
    // in both blocks and moves right by one bit to 0x40.
    const uint8_t want[4] = {0x00, 0x40, 0x00, 0x40};
    EXPECT_EQ(0, std::memcmp(rec, want, 4));
    for (int i = 4; i < 48; ++i) EXPECT_EQ(rec[i], 0) << i;
    // Byte 48 is the sum of the 48 bytes before it: 0x40 + 0x40 = 0x80.
    EXPECT_EQ(rec[48], 0x80);
}

// The generation is bit 7 of byte 1, and its sense depends on the category. For General,
// "Original" sets it, giving 0x80; for CD, "Original" leaves it 0, giving 0x01, and item 29 sets
// it, giving 0x81.
TEST_F(ModifyModel, ConsumerCategoryAndGeneration) {
    struct Case {
        uint16_t category, generation;
        const char* byte1;
    } cases[] = {
        {21, 30, "01"}, // CD, "Original": the inverted generation bit stays 0
        {21, 29, "81"}, // CD, "No indication/no original"
        {8, 30, "80"},  // General, "Original"
        {8, 29, "00"},
        {12, 30, "64"}, // Broadcast USA, inverted
        {26, 30, "83"}, // DAT, not inverted
    };
    for (const Case& c : cases) {
        OutState.sf[0].con[5] = c.category;
        OutState.sf[0].con[6] = c.generation;
        EXPECT_EQ(block(0).substr(2, 2), c.byte1) << c.category << "/" << c.generation;
    }
}

// Bytes 6-9 are the origin and 10-13 the destination, which is four spaces by default. Bytes 14-22
// hold the sample number, the time and the reliability flags, all 0 here.
TEST_F(ModifyModel, DefaultProfessionalBlock) {
    OutState.professional = 1;
    uint8_t b[CH_BLOCK];
    ChModify_Block(OutState, 0, b);
    EXPECT_EQ(b[0], 0x01);
    EXPECT_EQ(b[1], 0x02); // Stereophonic
    EXPECT_EQ(b[2], 0x08); // 16 bits
    EXPECT_EQ(b[3], 0x00);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 6), 4), "KIV1");
    for (int i = 10; i < 14; ++i) EXPECT_EQ(b[i], 0x20) << i;
    for (int i = 14; i < 23; ++i) EXPECT_EQ(b[i], 0x00) << i;
    EXPECT_EQ(b[23], cs_crcc(b, 23));
    EXPECT_EQ(cs_crcc(b, 24), 0x00);
}

TEST_F(ModifyModel, ProfessionalDataFields) {
    OutState.professional = 1;
    ChModOut& s = OutState.sf[1];
    std::memcpy(s.origin, "AB\0\0", 4); // missing characters give 0
    // Numbers go out with the low byte first, so this becomes 78 56 34 12.
    s.sample = 0x12345678;
    // 24 * 3600 * 100 - 1, the last hundredth of a second of a day; in hex 0x83D5FF.
    s.time = 8639999;
    // The flags in byte 22 have the opposite sense: a 0 in reliable[i] sets bit 4 + i. Entries 0
    // and 3 give 0x10 + 0x80 = 0x90.
    s.reliable[0] = 0;
    s.reliable[3] = 0;
    uint8_t b[CH_BLOCK];
    ChModify_Block(OutState, 1, b);
    EXPECT_EQ(hex(b + 6, 4), "41420000");
    EXPECT_EQ(hex(b + 14, 4), "78563412");
    EXPECT_EQ(hex(b + 18, 4), "FFD58300");
    EXPECT_EQ(b[22], 0x90);
}

TEST_F(ModifyModel, RecordRotatesEachBlockRightByOneBit) {
    uint8_t b1[CH_BLOCK] = {}, b2[CH_BLOCK] = {}, rec[CM_OUT_RECORD];
    b1[0] = 0x01; // bit 0 of byte 0 arrives as bit 7 of the last byte
    b2[5] = 0x03;
    ChModify_OutRecord(b1, b2, rec);
    // Subframe s, byte i is found at 4 * (i / 2) + 2 * s + i % 2, with s from 0. Byte 23 of the
    // first is at 45, byte 5 of the second at 8 + 2 + 1 = 11.
    EXPECT_EQ(rec[45], 0x80); // subframe 1, byte 23
    EXPECT_EQ(rec[11], 0x01); // subframe 2, byte 5 >> 1
    EXPECT_EQ(rec[10], 0x80); // subframe 2, byte 4 takes bit 0 of byte 5
    uint8_t back1[CH_BLOCK], back2[CH_BLOCK];
    EXPECT_TRUE(ChModify_SplitRecord(rec, back1, back2));
    EXPECT_EQ(0, std::memcmp(back1, b1, CH_BLOCK));
    EXPECT_EQ(0, std::memcmp(back2, b2, CH_BLOCK));
    // A sum that is off by one bit is enough for the split to report failure.
    rec[48] ^= 1;
    EXPECT_FALSE(ChModify_SplitRecord(rec, back1, back2));
}

// One byte value put into an otherwise empty block, and the text expected in one row of the
// display.
struct DecodeCase {
    int byte, value;
    bool professional;
    int row;
    const char* text;
};

TEST_F(ModifyModel, DecodesInputBlocks) {
    // The word length in bits 3-5 of byte 2 is read together with bits 0-2. 0x2C has 5 under main
    // audio and means 24 bits; 0x28 has 5 without it and means 20 bits; 0x0C has 1 under main
    // audio and also means 20 bits.
    const DecodeCase cases[] = {
        {2, 0x2C, true, 7, "Used for main audio"},
        {2, 0x2C, true, 8, "24 bits"},
        {2, 0x28, true, 7, "Not defined"},
        {2, 0x28, true, 8, "20 bits"},
        {2, 0x0C, true, 8, "20 bits"},
        {2, 0x04, true, 8, "Reserved"}, // no main-audio item for "not indicated"
        {1, 0x01, false, 5, "CD comp. with IEC-908"},
        {1, 0x01, false, 6, "Original"},
        {1, 0x81, false, 6, "No indication/no original"},
        {1, 0x80, false, 6, "Original"},
        {1, 0x48, false, 5, "Solid state memory"},
        {1, 0x7F, false, 5, "Reserved"},
        {0, 0x38, false, 3, "Reserved"},
    };
    for (const DecodeCase& c : cases) {
        uint8_t b[CH_BLOCK] = {};
        if (c.professional) b[0] = 0x01;
        // Or-ed in, so that a value for byte 0 would not wipe out the professional bit.
        b[c.byte] = uint8_t(b[c.byte] | c.value);
        InStateT in;
        ChModify_Decode(in, b, b, 0, 0);
        char text[CH_VALUE_LEN];
        ChModify_InText(in, 1, c.row, text);
        EXPECT_STREQ(text, c.text) << c.byte << "=" << c.value;
    }
}

TEST_F(ModifyModel, DecodeOfTheProfessionalDataAndTheCrossFormatIndices) {
    uint8_t b[CH_BLOCK] = {0x01 | 0x0C}; // 50/15us
    // 0xC1 without its top bit is 0x41, the letter A. The escape ends after C1 because O is no hex
    // digit.
    std::memcpy(b + 6, "\xC1ORG", 4);   // the top bit of each character is dropped
    b[14] = 0x4E;                       // sample number 78
    b[18] = 0xFF, b[19] = 0xD5, b[20] = 0x83; // 8639999
    b[22] = 0x40;                             // sample number unreliable
    InStateT in;
    ChModify_Decode(in, b, b, 0, 0);
    char t[CH_VALUE_LEN];
    ChModify_InText(in, 0, 10, t);
    EXPECT_STREQ(t, "AORG");
    ChModify_InText(in, 0, 12, t);
    EXPECT_STREQ(t, "00:00:00:78");
    ChModify_InText(in, 0, 13, t);
    EXPECT_STREQ(t, "23h59m59s99");
    // 0x40 is bit 6, so it clears entry 2 and leaves entry 0 at 1.
    EXPECT_EQ(in.sf[0].reliable[2], 0);
    EXPECT_EQ(in.sf[0].reliable[0], 1);
    EXPECT_EQ(in.sf[0].cross[KEY_EMPHASIS], 2);
    EXPECT_EQ(in.sf[0].cross[KEY_SAMPLE_FREQ], 1);
}

// Status 7 is no lock, 3 and 5 are receive errors, and 1 counts as no error. With ignerr set, even
// status 7 shows the decoded rows.
TEST_F(ModifyModel, ErrorStatusShowsOnlyTheErrorUnlessIgnored) {
    uint8_t b[CH_BLOCK] = {};
    struct Case {
        uint8_t status;
        uint16_t ignerr;
        const char* row0;
    } cases[] = {{7, 0, "<<< no lock error >>>"}, {3, 0, "<<< receive error >>>"}, {5, 0, "<<< receive error >>>"},
                 {7, 1, "Consumer"},               {1, 0, "Consumer"}};
    for (const Case& c : cases) {
        InStateT in;
        ChModify_Decode(in, b, b, c.status, c.ignerr);
        char t[CH_VALUE_LEN];
        ChModify_InText(in, 1, 0, t);
        EXPECT_STREQ(t, c.row0) << int(c.status);
        ChModify_InText(in, 1, 1, t);
        // While an error is shown, the rows below row 0 stay empty.
        EXPECT_STREQ(t, in.error ? "" : "Digital Audio");
    }
}

// --- Input records ------------------------------------------------------------------------------

using chrecords::modifier_record;

TEST_F(ModifyModel, InputRecordInterleavesTheSubframes) {
    uint8_t b1[CH_BLOCK], b2[CH_BLOCK];
    // The two patterns differ at every index, so a swapped subframe, byte or nibble shows.
    for (int i = 0; i < CH_BLOCK; ++i) b1[i] = uint8_t(i * 9 + 1), b2[i] = uint8_t(0xF0 - i * 3);
    ChModifyParser p;
    ChModifyRecord rec{};
    int accepted = 0;
    // ChModify_RecByte returns nonzero when a byte completes a good record, so the sum counts the
    // records accepted.
    for (uint8_t b : modifier_record(b1, b2, 0)) accepted += ChModify_RecByte(p, b, &rec);
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(hex(rec.blocks[0], CH_BLOCK), hex(b1, CH_BLOCK));
    EXPECT_EQ(hex(rec.blocks[1], CH_BLOCK), hex(b2, CH_BLOCK));
}

// A change of the error status counts only after two records in a row agree. One 7 leaves Error at
// 0 and a second sets it; one clean record then leaves it at 7 and a second clears it.
TEST_F(ModifyModel, InputRecordChecksAndDebounce) {
    const uint8_t z[CH_BLOCK] = {};
    struct Case {
        const char* name;
        std::vector<uint8_t> statuses;
        uint8_t error_after;
    } cases[] = {
        {"one error record", {7}, 0},
        {"two in a row", {7, 7}, 7},
        {"cleared by two clean", {7, 7, 7, 0, 0}, 0},
        {"stays for one clean", {7, 7, 7, 0}, 7},
    };
    for (const Case& c : cases) {
        // Parser and record are new for each case, so no status carries over from the case before.
        ChModifyParser p;
        ChModifyRecord rec{};
        for (uint8_t s : c.statuses)
            for (uint8_t b : modifier_record(z, z, s)) ChModify_RecByte(p, b, &rec);
        EXPECT_EQ(rec.Error, c.error_after) << c.name;
    }

    // A bad check byte drops the record.
    std::vector<uint8_t> r = modifier_record(z, z, 0);
    r.back() ^= 0x01;
    ChModifyParser p;
    int accepted = 0;
    for (uint8_t b : r) accepted += ChModify_RecByte(p, b, nullptr);
    EXPECT_EQ(accepted, 0);
}

TEST_F(ModifyModel, StrayHighNibbleIsNotStored) {
    const uint8_t z[CH_BLOCK] = {};
    std::vector<uint8_t> r = modifier_record(z, z, 0);
    r[1] = 0x21; // low nibble 1 of subframe 1 byte 0 with a stray high nibble; not summed
    r.back() = uint8_t(0x10 | 0x00);
    ChModifyParser p;
    ChModifyRecord rec{};
    // A mark that a block of zeros would overwrite, so it shows whether anything was stored.
    rec.blocks[0][0] = 0xAA;
    int accepted = 0;
    for (uint8_t b : r) accepted += ChModify_RecByte(p, b, &rec);
    // The check would pass it, but the record is garbled: refused, nothing of it stored.
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(rec.blocks[0][0], 0xAA);
}

} // namespace
