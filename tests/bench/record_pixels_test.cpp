// Pairing of kivunit's records with KIV1APP's drawings: which drawing and which flush belong to a
// record, and which records have no pixels at all.
#include "record_pixels.h"

#include <gtest/gtest.h>

using namespace record_pixels;

namespace {

constexpr long long kMs = 1000000;

// Two 3-byte records on the link after a 2-byte answer: link offsets 0-1, 2-4, 5-7.
std::vector<Sent> link_of_two_records() {
    return {{"answer", {0xFF, 0xFF}, 2, 0},
            {"record", {0xFF, 0x01, 0x02}, 5, 10 * kMs},
            {"record", {0xFF, 0x03, 0x04}, 8, 20 * kMs}};
}

Samples received_whole() {
    Samples s;
    s.rx = {{1 * kMs, 2, {0xFF, 0xFF}}, {11 * kMs, 5, {0xFF, 0x01, 0x02}}, {21 * kMs, 8, {0xFF, 0x03, 0x04}}};
    return s;
}

} // namespace

TEST(RecordPixels, ARecordIsShownByTheFlushOfWhatWasDrawnAfterItsLastByteWasTaken) {
    Samples s = received_whole();
    s.takes = {{2 * kMs, 2}, {12 * kMs, 5}, {22 * kMs, 8}};
    // Draws: one before the first record was taken (a paint), two after it, one after the second.
    s.draws = {{1, 3 * kMs, 2, 100, 4 * kMs}, {2, 13 * kMs, 5, 50, 14 * kMs}, {3, 13 * kMs, 5, 50, 15 * kMs},
               {4, 23 * kMs, 8, 10, 24 * kMs}};
    const std::vector<RecordResult> r = pair(link_of_two_records(), s);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].fate, Fate::Shown);
    EXPECT_DOUBLE_EQ(r[0].read_ms, 1.0);
    EXPECT_DOUBLE_EQ(r[0].taken_ms, 2.0);
    EXPECT_DOUBLE_EQ(r[0].shown_ms, 5.0); // when the last of its two drawings was in the image
    EXPECT_EQ(r[0].draws, 2);
    EXPECT_EQ(r[0].pixels, 100);
    EXPECT_EQ(r[1].fate, Fate::Shown);
    EXPECT_DOUBLE_EQ(r[1].shown_ms, 4.0);
}

TEST(RecordPixels, ARecordAfterWhichNothingWasDrawnHasNoPixelsEvenWhenAFlushFollows) {
    Samples s = received_whole();
    // The second record changed nothing: the next drawing comes only after a later byte was taken.
    s.rx.push_back({31 * kMs, 9, {0xFF}});
    s.takes = {{12 * kMs, 5}, {22 * kMs, 8}, {32 * kMs, 9}};
    s.draws = {{1, 13 * kMs, 5, 50, 14 * kMs}, {2, 33 * kMs, 9, 50, 34 * kMs}};
    std::vector<Sent> link = link_of_two_records();
    link.push_back({"record", {0xFF}, 9, 30 * kMs});
    const std::vector<RecordResult> r = pair(link, s);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].fate, Fate::Shown);
    EXPECT_EQ(r[1].fate, Fate::DrewNothing);
    EXPECT_EQ(r[2].fate, Fate::Shown);
}

TEST(RecordPixels, DrawnButNeverFlushedAndNeverTakenAreTold) {
    Samples s = received_whole();
    s.takes = {{12 * kMs, 5}};
    s.draws = {{1, 13 * kMs, 5, 50, -1}};
    const std::vector<RecordResult> r = pair(link_of_two_records(), s);
    EXPECT_EQ(r[0].fate, Fate::NeverShown);
    EXPECT_EQ(r[1].fate, Fate::NotTaken);
}

TEST(RecordPixels, BytesThePcFlushedUnreadLeaveAGapAndTheRecordsAfterItStillPair) {
    // The first record was discarded before the driver read it: the received stream goes on with
    // the second, whose received offsets are 2-4 but whose link offsets are 5-7.
    Samples s;
    s.rx = {{1 * kMs, 2, {0xFF, 0xFF}}, {21 * kMs, 5, {0xFF, 0x03, 0x04}}};
    s.takes = {{22 * kMs, 5}};
    s.draws = {{1, 23 * kMs, 5, 10, 25 * kMs}};
    const std::vector<Sent> link = link_of_two_records();
    EXPECT_EQ(link_offsets(link, s.rx), (std::vector<long long>{0, 1, 5, 6, 7}));
    const std::vector<RecordResult> r = pair(link, s);
    EXPECT_EQ(r[0].fate, Fate::NotReceived);
    EXPECT_EQ(r[1].fate, Fate::Shown);
    EXPECT_DOUBLE_EQ(r[1].shown_ms, 5.0);
}

TEST(RecordPixels, ReadsTheTimelineAndTheProbesLines) {
    Sent sent;
    ASSERT_TRUE(parse_timeline_line(
        R"({"t":1.5,"ev":"sent","what":"record","hex":"ff0a","end":12,"mono_ns":987654321})", sent));
    EXPECT_EQ(sent.what, "record");
    EXPECT_EQ(sent.bytes, (std::vector<uint8_t>{0xFF, 0x0A}));
    EXPECT_EQ(sent.end, 12);
    EXPECT_EQ(sent.written, 987654321);
    ASSERT_TRUE(parse_timeline_line(R"({"t":1.5,"ev":"sent","what":"answer","hex":"ff"})", sent));
    EXPECT_EQ(sent.end, -1); // not written: no place on the link
    EXPECT_FALSE(parse_timeline_line(R"({"t":1.5,"ev":"recv","hex":"ff"})", sent));

    Samples s;
    for (const char* line : {"rx 10 2 ff0a", "take 11 2", "draw 1 12 2 300", "shown 1 13"})
        EXPECT_TRUE(parse_probe_line(line, s)) << line;
    EXPECT_FALSE(parse_probe_line("shown 2 14", s)); // no such drawing
    EXPECT_FALSE(parse_probe_line("rx 10 2 f", s));
    ASSERT_EQ(s.draws.size(), 1u);
    EXPECT_EQ(s.draws[0].shown, 13);
    EXPECT_EQ(s.rx[0].bytes, (std::vector<uint8_t>{0xFF, 0x0A}));
}

TEST(RecordPixels, MedianAndNearestRankNinetiethPercentile) {
    const Spread odd = spread({5, 1, 3});
    EXPECT_EQ(odd.median, 3);
    EXPECT_EQ(odd.p90, 5);
    const Spread ten = spread({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    EXPECT_EQ(ten.median, 5.5);
    EXPECT_EQ(ten.p90, 9);
    EXPECT_EQ(ten.max, 10);
    EXPECT_EQ(spread({}).n, 0u);
}
