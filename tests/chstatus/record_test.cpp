// The channel status record parser: layout, check byte, restarts and the status debounce.
#include "chstatus/chstatus_record.h"
#include "record_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace chrecords;

class ChStatusRecordTest : public testing::Test {
protected:
    ChStatusParser p;
    ChStatusRecord got{};
    int accepted = 0;

    void feed(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) accepted += ChStatus_RecByte(p, b, &got);
    }
};

Content pattern() {
    Content c;
    for (int i = 0; i < 24; ++i) {
        c.blocks[0][i] = uint8_t(i * 7 + 1);
        c.blocks[1][i] = uint8_t(0xF0 - i * 5);
        c.alts[0][i] = uint8_t(0x80 | i);
        c.alts[1][i] = uint8_t(i * 11);
    }
    c.count = 0x89ABCDEF;
    return c;
}

TEST_F(ChStatusRecordTest, AssemblesBlocksFlagsAndCount) {
    const Content c = pattern();
    const std::vector<uint8_t> r = record(c);
    ASSERT_EQ(r.size(), size_t(CHREC_LENGTH));
    feed(r);
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(0, std::memcmp(got.blocks, c.blocks, sizeof c.blocks));
    EXPECT_EQ(0, std::memcmp(got.alts, c.alts, sizeof c.alts));
    EXPECT_EQ(got.count, 0x89ABCDEFu);
    EXPECT_EQ(got.Error, 0);
}

TEST_F(ChStatusRecordTest, ByteLayoutOfTheRecord) {
    // Group g of subframe 1: block bytes 2g, 2g+1 in positions 8g+1 ... 8g+4, flags after them.
    Content c;
    c.count = 0;
    std::vector<uint8_t> r = body(c);
    r[1] = 0x01;   // subframe 1 block byte 0, low nibble: professional
    r[8] = 0x0C;   // subframe 1 flag byte 1, high nibble
    r[13] = 0x04;  // subframe 1 flag byte 2, low nibble
    r[96] = 0x0A;  // subframe 1 flag byte 23, high nibble
    r[97] = 0x03;  // subframe 2 block byte 0, low nibble
    r[188] = 0x05; // subframe 2 block byte 23, high nibble
    r[193] = 0x01; // count, least significant nibble
    r[200] = 0x08; // count, most significant nibble
    r.push_back(0x10 | sum_nibble(r));
    feed(r);
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(got.blocks[0][0], 0x01);
    EXPECT_EQ(got.alts[0][1], 0xC0);
    EXPECT_EQ(got.alts[0][2], 0x04);
    EXPECT_EQ(got.alts[0][23], 0xA0);
    EXPECT_EQ(got.blocks[1][0], 0x03);
    EXPECT_EQ(got.blocks[1][23], 0x50);
    EXPECT_EQ(got.count, 0x80000001u);
}

struct CheckCase {
    const char* name;
    uint32_t count; // all else zero: the sum of positions 1 ... 201 is that of its nibbles
    int check;      // -1: 0x10 plus the sum's low nibble
    bool accepted;
};

TEST_F(ChStatusRecordTest, CheckByte) {
    const CheckCase cases[] = {
        {"the unit's own check byte", 5, -1, true},
        {"0x10 plus the nibble, sum 0", 0, 0x10, true},
        {"any higher nibble", 5, 0x35, true},
        {"wrong nibble", 5, 0x16, false},
        {"below 0x10 with sum a multiple of 16: any value", 0, 0x00, true},
        {"below 0x10 with sum a multiple of 16: 0x0B", 0, 0x0B, true},
        {"below 0x10 with sum 16: 0x0F", 0x97, 0x0F, true},
        {"sum 30 wraps to nibble 14", 0xFF, 0x1E, true},
        {"below 0x10 equal to the sum's nibble, sum not a multiple of 16", 5, 0x05, false},
        {"below 0x10, sum 5, value 0", 5, 0x00, false},
    };
    for (const CheckCase& k : cases) {
        SCOPED_TRACE(k.name);
        Content c;
        c.count = k.count;
        std::vector<uint8_t> r = body(c);
        r.push_back(k.check < 0 ? uint8_t(0x10 | sum_nibble(r)) : uint8_t(k.check));
        accepted = 0;
        feed(r);
        EXPECT_EQ(accepted, k.accepted ? 1 : 0);
    }
}

TEST_F(ChStatusRecordTest, SyncByteRestartsTheRecord) {
    const Content first = pattern();
    Content second;
    second.blocks[0][1] = 0x01;
    std::vector<uint8_t> half = record(first);
    half.resize(120);
    feed(half);
    feed(record(second));
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(0, std::memcmp(got.blocks, second.blocks, sizeof got.blocks));
    EXPECT_EQ(0, std::memcmp(got.alts, second.alts, sizeof got.alts));

    // A sync byte in place of the check byte ends nothing; the record that follows counts.
    std::vector<uint8_t> cut = record(first);
    cut.back() = 0xFF;
    feed(cut);
    EXPECT_EQ(accepted, 1);
    const std::vector<uint8_t> again = record(first);
    feed(std::vector<uint8_t>(again.begin() + 1, again.end()));
    EXPECT_EQ(accepted, 2);
    EXPECT_EQ(got.count, first.count);
}

TEST_F(ChStatusRecordTest, BytesAfterTheRecordAreIgnoredUntilTheNextSync) {
    // The parser starts as if a sync byte had just come.
    const Content c = pattern();
    const std::vector<uint8_t> r = record(c);
    const std::vector<uint8_t> no_sync(r.begin() + 1, r.end());
    feed(no_sync);
    EXPECT_EQ(accepted, 1);
    // Without a sync byte nothing more is stored or accepted, however long it goes on.
    for (int i = 0; i < 3; ++i) feed(no_sync);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(p.bytenum, CHREC_LIMIT);
    const std::vector<uint8_t> other = record(Content{});
    feed(std::vector<uint8_t>(other.begin() + 1, other.end()));
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(0, std::memcmp(p.blocks, c.blocks, sizeof c.blocks));
    feed(other);
    EXPECT_EQ(accepted, 2);
}

TEST_F(ChStatusRecordTest, StrayHighBitsAtDataPositionsAreDropped) {
    // Bytes of 0x10 or more are not summed, so the check would pass them: such a record is
    // garbled and refused, and what was shown stays as it was.
    struct Case {
        const char* name;
        int pos;
        uint8_t stray; // in place of a 0 nibble
    };
    const Case cases[] = {
        {"subframe 1 block byte 0, low nibble", 1, 0x20},
        {"subframe 1 block byte 0, high nibble", 2, 0x30},
        {"subframe 1 flag byte 0", 5, 0x40},
        {"subframe 2 block byte 0", 97, 0xE0},
        {"subframe 2 flag byte 23", 192, 0x10},
        {"count, least significant nibble", 193, 0x50},
        {"count, most significant nibble", 200, 0x90},
        {"status code", 201, 0x70},
    };
    Content c;
    c.blocks[0][1] = c.blocks[1][1] = 0x01;
    c.count = 0x038B0350; // both end nibbles 0
    const std::vector<uint8_t> plain = record(c);
    feed(plain);
    ASSERT_EQ(accepted, 1);
    const ChStatusRecord want = got;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(plain[k.pos], 0);
        std::vector<uint8_t> r = plain;
        r[k.pos] = k.stray;
        p = ChStatusParser{};
        accepted = 0;
        feed(r);
        EXPECT_EQ(accepted, 0);
        EXPECT_EQ(0, std::memcmp(got.blocks, want.blocks, sizeof got.blocks));
        EXPECT_EQ(0, std::memcmp(got.alts, want.alts, sizeof got.alts));
        EXPECT_EQ(got.count, want.count);
        EXPECT_EQ(got.Error, want.Error);
    }
    // The case a user would see: 0x20 on byte 0's low nibble must not turn "None" into "Reserved state".
    std::vector<uint8_t> r = plain;
    r[1] = 0x20;
    feed(r);
    const ChStatusModel m = ChStatus_Decode(got.blocks[0], got.blocks[1], got.alts[0], got.alts[1],
                                            got.count, got.Error, 0);
    EXPECT_STREQ(m.ChValue[0][3], "None");
}

struct DebounceCase {
    const char* name;
    std::vector<uint8_t> statuses;
    std::vector<uint8_t> shown; // Error of each accepted record
};

TEST_F(ChStatusRecordTest, StatusDebounce) {
    const DebounceCase cases[] = {
        {"two errors then clean: nothing shown", {7, 7, 0}, {0, 0, 0}},
        {"three errors show; one clean keeps, two clear", {7, 7, 7, 0, 0}, {0, 0, 7, 7, 0}},
        {"counter stops at 3", {7, 7, 7, 7, 7, 0, 0, 7}, {0, 0, 7, 7, 7, 7, 0, 0}},
        {"the third code is shown", {3, 5, 7}, {0, 0, 7}},
        {"a shown error takes the newest code", {7, 7, 7, 3}, {0, 0, 7, 3}},
        {"interrupted errors", {7, 0, 7, 7}, {0, 0, 0, 0}},
        {"CRC error", {1, 1, 1}, {0, 0, 1}},
    };
    for (const DebounceCase& d : cases) {
        SCOPED_TRACE(d.name);
        p = ChStatusParser{};
        for (size_t i = 0; i < d.statuses.size(); ++i) {
            Content c;
            c.status = d.statuses[i];
            accepted = 0;
            feed(record(c));
            ASSERT_EQ(accepted, 1);
            EXPECT_EQ(got.Error, d.shown[i]) << "record " << i;
        }
    }
}

TEST_F(ChStatusRecordTest, DebounceCountsRecordsThatFailTheirCheck) {
    Content bad;
    bad.status = 7;
    std::vector<uint8_t> r = record(bad);
    r.back() ^= 0x01;
    feed(r);
    feed(r);
    EXPECT_EQ(accepted, 0);
    feed(record(bad));
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(got.Error, 7);
}

TEST_F(ChStatusRecordTest, CountZeroIsPassedAsOne) {
    Content c;
    c.count = 0;
    feed(record(c));
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(got.count, 1u);
    const ChStatusModel m = ChStatus_Decode(got.blocks[0], got.blocks[1], got.alts[0], got.alts[1],
                                            got.count, got.Error, 0);
    EXPECT_STREQ(m.ChValue[0][14], "163840000000.0 Hz");
}

TEST_F(ChStatusRecordTest, DemoRecordDecodes) {
    Content c;
    c.blocks[0][1] = c.blocks[1][1] = 0x01;
    feed(record(c));
    ASSERT_EQ(accepted, 1);
    const ChStatusModel m = ChStatus_Decode(got.blocks[0], got.blocks[1], got.alts[0], got.alts[1],
                                            got.count, got.Error, 0);
    EXPECT_STREQ(m.ChValue[0][5], "CD compatible with IEC-908");
    EXPECT_STREQ(m.ChValue[1][13], "Copy permitted");
    EXPECT_STREQ(m.ChValue[0][14], "44100.8 Hz");
}

} // namespace
