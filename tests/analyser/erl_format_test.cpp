// The error and level file's bytes: header texts and separators, the body length, and the
// reader's edge cases.
#include "analyser/analyser_state.h"
#include "analyser/erl_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A step buffer as the encoder and the reader see it: five bytes per step, the left level and the
// right level with the high byte first, then the flags. The constructor presets levels of 0xFFFF
// and no flags, which counts as no data.
struct Buffer {
    uint8_t bytes[kStepBufferBytes];
    Buffer() {
        for (int i = 0; i < kStepEntries; ++i) {
            uint8_t* e = bytes + 5 * i;
            e[0] = e[1] = e[2] = e[3] = 0xFF;
            e[4] = 0;
        }
    }
    void set(int step, uint16_t left, uint16_t right, uint8_t flags) {
        uint8_t* e = bytes + 5 * step;
        e[0] = uint8_t(left >> 8), e[1] = uint8_t(left), e[2] = uint8_t(right >> 8), e[3] = uint8_t(right);
        e[4] = flags;
    }
};

// The source moves pos on as it is read, so afterwards pos tells where the body starts.
ErlHeaderRead read_header(const std::string& bytes, size_t* pos) { return Read_ErlHeader(bytes_source(bytes, pos)); }

// The search runs back from the last step, so gaps do not matter: data at steps 0 and 5999 alone
// give 6000 entries.
TEST(ErlFormat, BodyLengthIsOnePastTheLastEntryWithALeftLevel) {
    struct Case {
        std::vector<int> steps_with_data;
        int want;
    };
    const Case cases[] = {
        {{}, 0}, {{0}, 1}, {{3}, 4}, {{125}, 126}, {{0, 5999}, 6000}, {{6059}, 6060},
        {{6060}, 0}, // entries after 6059 are never searched
    };
    for (const Case& c : cases) {
        Buffer b;
        for (int s : c.steps_with_data) b.set(s, 100, 100, 0);
        EXPECT_EQ(Erl_BodyEntries(b.bytes), c.want) << c.want;
    }
    // Only the left level decides: flags or a right level alone are no data.
    Buffer b;
    // A left level of exactly 0xFFFF means no data, whatever the rest of the entry holds. 0xFF00
    // below shares only the high byte, so it is a level, and step 7 gives a length of 8.
    b.set(7, 0xFFFF, 10, 0x01);
    EXPECT_EQ(Erl_BodyEntries(b.bytes), 0);
    b.set(7, 0xFF00, 0xFFFF, 0);
    EXPECT_EQ(Erl_BodyEntries(b.bytes), 8);
}

// Five empty texts need four separators and the closing zero; with no entry to write, the body
// adds nothing.
TEST(ErlFormat, EmptyRecordingIsFourSeparatorsAndTheZeroByte) {
    Buffer b;
    std::string out;
    Encode_ErlHeader(ErlHeader{}, out);
    Encode_ErlBody(b.bytes, out);
    EXPECT_EQ(out, std::string("\\\\\\\\") + '\0');
}

// Backslash and zero byte have a meaning in the header, so a text with either is refused.
// Erl_TextFault returns the offending character, or -1 when the text can be stored; line ends and
// 0xFF can.
TEST(ErlFormat, AHeaderWithATextTheFileCannotHoldIsNotWritten) {
    using namespace std::string_literals;
    struct Case {
        int field;
        std::string text;
        int fault;
    } cases[] = {
        {0, "a\\b", '\\'}, {1, "\\", '\\'}, {3, "end\\", '\\'}, {2, "9:07\0x"s, 0}, {4, "\0"s, 0},
    };
    for (const Case& c : cases) {
        ErlHeader h;
        h.texts[c.field] = c.text;
        EXPECT_EQ(Erl_TextFault(c.text), c.fault) << c.field;
        // The old content must survive: a refused header leaves the output untouched and reports
        // the index of the bad text.
        std::string out = "kept";
        int bad = -1;
        EXPECT_FALSE(Encode_ErlHeader(h, out, &bad)) << c.field;
        EXPECT_EQ(out, "kept") << c.field;
        EXPECT_EQ(bad, c.field);
    }
    EXPECT_EQ(Erl_TextFault("C:/audio\r\n\xFF"), -1);
    EXPECT_EQ(Erl_TextRefusal(2, 0), "The date and time cannot hold 0x00: the file ends its header with it.");
}

TEST(ErlFormat, HeaderReadsFieldsAndStopsAtTheZeroByte) {
    struct Case {
        std::string bytes;
        std::vector<std::string> want;
        int fields;
        bool terminated;
        size_t body_at; // where the reader stopped
    };
    using namespace std::string_literals;
    // The field count is one more than the separators passed, at most five. In the last case the
    // fifth separator ends the reading at position 10, so " 2" and the zero are left for the body
    // and terminated stays false.
    const Case cases[] = {
        {"T\\C\\D\\S\\ 2\0body"s, {"T", "C", "D", "S", " 2"}, 5, true, 11},
        {"\\\\\\\\\0"s, {"", "", "", "", ""}, 5, true, 5},
        {"Title\0rest"s, {"Title", "", "", "", ""}, 1, true, 6},        // a 0 ends the header early
        {"T\\C"s, {"T", "C", "", "", ""}, 2, false, 3},                 // a file shorter than its header
        {""s, {"", "", "", "", ""}, 1, false, 0},
        {"A\\B\\C\\D\\E\\ 2\0"s, {"A", "B", "C", "D", "E"}, 5, false, 10}, // a "\" in the title shifts
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        ErlHeaderRead r = read_header(c.bytes, &pos);
        for (int i = 0; i < kErlFields; ++i) EXPECT_EQ(r.header.texts[i], c.want[size_t(i)]) << c.bytes << " " << i;
        EXPECT_EQ(r.fields, c.fields) << c.bytes;
        EXPECT_EQ(r.terminated, c.terminated) << c.bytes;
        EXPECT_EQ(pos, c.body_at) << c.bytes;
    }
}

TEST(ErlFormat, LongHeaderTextsAreCutAtTheirPlaces) {
    // The limits are 255 characters for the title, 99 for the date and 3 for the last text.
    std::string title(300, 't'), date(120, 'd'), over = "12345";
    std::string bytes = title + "\\c\\" + date + "\\s\\" + over + std::string(1, '\0') + "X";
    size_t pos = 0;
    ErlHeaderRead r = read_header(bytes, &pos);
    EXPECT_EQ(r.header.texts[0], std::string(255, 't'));
    EXPECT_EQ(r.header.texts[1], "c");
    EXPECT_EQ(r.header.texts[2], std::string(99, 'd'));
    EXPECT_EQ(r.header.texts[3], "s");
    EXPECT_EQ(r.header.texts[4], "123");
    EXPECT_TRUE(r.cut[0] && r.cut[2] && r.cut[4]);
    EXPECT_FALSE(r.cut[1] || r.cut[3]);
    EXPECT_TRUE(r.terminated);
    EXPECT_EQ(bytes[pos], 'X'); // the rest of a cut text is skipped, the body follows
}

TEST(ErlFormat, BodyCountsCompleteEntriesAndOneMissingOnlyItsFlags) {
    struct Case {
        size_t bytes;
        int entries;
    };
    // An entry counts once its four level bytes are there, so the count is (bytes + 1) / 5: 8
    // bytes give 1 entry, 9 give 2.
    const Case cases[] = {{0, 0}, {4, 1}, {5, 1}, {6, 1}, {8, 1}, {9, 2}, {10, 2}, {30400, 6080}, {30399, 6080}};
    for (const Case& c : cases) {
        std::string body(c.bytes, '\x11');
        Buffer b;
        size_t pos = 0;
        ErlBodyRead r = Read_ErlBody(bytes_source(body, &pos), b.bytes);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.entries, c.entries) << c.bytes;
        EXPECT_FALSE(r.more);
        if (c.bytes % 5 == 4) {
            EXPECT_EQ(b.bytes[c.bytes], 0) << "the missing flag byte reads no errors";
        }
        if (c.bytes % 5 == 2) {
            EXPECT_EQ(b.bytes[c.bytes], 0xFF) << "the rest of a partial entry keeps the preset";
        }
    }
    // One byte more than 6080 entries of five: the reader fills the buffer, stops, and reports the
    // surplus in more.
    std::string too_long(30401, '\x22');
    Buffer b;
    size_t pos = 0;
    ErlBodyRead r = Read_ErlBody(bytes_source(too_long, &pos), b.bytes);
    EXPECT_EQ(r.bytes, 30400u);
    EXPECT_TRUE(r.more);
}

} // namespace
