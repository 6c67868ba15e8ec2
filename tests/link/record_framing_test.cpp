// The record framer every parser shares: positions from the sync byte, the check nibble over the
// bytes below 16 (the check byte itself included when below 16), stray data bytes, the stop at the
// layout's limit.
#include "link/record_framing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr RecordLayout kShort{4, 8}; // three data bytes, the check byte at 4, positions stop at 8

struct FramingCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<size_t> accepted; // indices of the bytes that complete an accepted record
    uint8_t last_pos;
};

TEST(RecordFraming, AcceptsExactlyTheRecordsThatPassTheirCheck) {
    const FramingCase cases[] = {
        {"sum 16, check nibble 0", {0xFF, 5, 6, 5, 0}, {4}, 4},
        {"the check byte is summed when below 16", {0xFF, 5, 6, 5, 7}, {4}, 4},
        {"a wrong check nibble", {0xFF, 5, 6, 3, 7}, {}, 4},
        {"a check byte of 16 or more is not summed", {0xFF, 1, 2, 3, 0x36}, {4}, 4},
        {"a stray data byte refuses a matching check", {0xFF, 0x15, 6, 5, 0x30}, {}, 4},
        {"a stream's first byte counts as following a sync", {5, 6, 5, 0}, {3}, 4},
        {"a sync in the middle starts again", {0xFF, 5, 6, 0xFF, 5, 6, 5, 0}, {7}, 4},
        {"the sync clears a stray byte", {0xFF, 0x20, 0xFF, 5, 6, 5, 0}, {6}, 4},
        {"positions stop at the limit: no second acceptance", {0xFF, 5, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0}, {4}, 8},
        {"the sync itself is position 0", {0xFF}, {}, 0},
    };
    for (const FramingCase& c : cases) {
        RecordFrame f;
        std::vector<size_t> got;
        FramedByte last;
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            last = frame_byte(f, c.bytes[i], kShort);
            if (last.accepted) got.push_back(i);
        }
        EXPECT_EQ(got, c.accepted) << c.what;
        EXPECT_EQ(last.pos, c.last_pos) << c.what;
        EXPECT_EQ(f.bytenum, c.last_pos) << c.what;
    }
}

TEST(RecordFraming, ValuesArriveLeastSignificantNibbleFirst) {
    uint16_t word = 0;
    for (uint8_t b : {0x4, 0x3, 0x2, 0x1}) word = shift_in_nibble(word, b);
    EXPECT_EQ(word, 0x1234);
    uint16_t stray = 0;
    for (uint8_t b : {0x14, 0x23, 0x32, 0xF1}) stray = shift_in_nibble(stray, b);
    EXPECT_EQ(stray, 0x1234) << "a high nibble falls off";
    uint8_t bits = 0;
    for (uint8_t b : {0x5, 0xA}) bits = shift_in_nibble(bits, b);
    EXPECT_EQ(bits, 0xA5);
}

} // namespace
