// Framing and reading of boot streams, and the seven stored programs.
#include "link/boot_stream.h"
#include "link/dsp_programs.h"
#include "link/images.h"
#include "shell/functions.h"
#include "unit/records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The buffer gets four bytes more than stream_size asks for and is filled with 0xEE, then cut to
// the length boot::frame returns. A wrong length therefore shows as a wrong size or as stray 0xEE
// bytes in the comparisons. A refused framing gives an empty vector.
std::vector<uint8_t> frame(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> out(boot::stream_size(words.size()) + 4, 0xEE);
    size_t n = boot::frame(words.data(), words.size(), out.data(), out.size());
    out.resize(n);
    return out;
}

// Turns "does not compile" into a value: the requires-expression is false when no boot::frame
// overload accepts an array of N words, so a static_assert can check the refusal.
template <size_t N>
concept Frameable = requires(std::array<uint16_t, N> w) { boot::frame(w); };

} // namespace

TEST(BootStream, OneWordIsNineBytes) {
    // Four header bytes, the word with its low byte first, the 16-bit sum (here the word itself)
    // and the terminator: 2 * 1 + 7 = 9.
    EXPECT_EQ(frame({0x1234}), (std::vector<uint8_t>{0xFF, 0x08, 0x80, 0x00, 0x34, 0x12, 0x34, 0x12, 0xFF}));
}

TEST(BootStream, HeaderBytesCarryTheCountMinusOne) {
    struct Case {
        size_t words;
        uint8_t h[4];
    } cases[] = {
        {1, {0xFF, 0x08, 0x80, 0x00}},   {256, {0xFF, 0x08, 0x80, 0xFF}}, {257, {0xFF, 0x09, 0x80, 0x00}},
        {437, {0xFF, 0x09, 0x80, 0xB4}}, {2048, {0xFF, 0x0F, 0x80, 0xFF}},
    };
    // The count minus one is split over two bytes: its high bits are added to 0x08 in the second
    // byte, its low byte is the fourth. For 437 words, 436 is 0x1B4, giving 0x09 and 0xB4; 2048
    // words give 0x7FF, so 0x0F and 0xFF, the largest header.
    for (const Case& c : cases) {
        std::vector<uint8_t> s = frame(std::vector<uint16_t>(c.words, 0x5500));
        ASSERT_EQ(s.size(), 2 * c.words + 7) << c.words;
        EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 4), std::vector<uint8_t>(c.h, c.h + 4)) << c.words;
        EXPECT_EQ(s.back(), 0xFF);
        EXPECT_EQ(boot::header_words(s.data()), c.words);
    }
}

TEST(BootStream, RefusesWhatCannotBeFramed) {
    std::vector<uint16_t> big(2049, 1);
    uint8_t out[8000];
    EXPECT_EQ(boot::frame(big.data(), big.size(), out, sizeof out), 0u);
    EXPECT_EQ(boot::frame(big.data(), 0, out, sizeof out), 0u);
    // Ten words take 2 * 10 + 7 = 27 bytes.
    EXPECT_EQ(boot::frame(big.data(), 10, out, 26), 0u); // one byte short
    static_assert(Frameable<2048> && !Frameable<2049> && !Frameable<0>);
}

TEST(BootStream, ChecksumWrapsModulo65536) {
    // Four header bytes and four words of two bytes put the sum at bytes 12 and 13, low byte
    // first.
    std::vector<uint8_t> s = frame({0xFFFF, 0x0002, 0x8000, 0x8000});
    // 0xFFFF + 2 + 0x8000 + 0x8000 = 0x20001 -> 0x0001
    EXPECT_EQ(s[12], 0x01);
    EXPECT_EQ(s[13], 0x00);
    EXPECT_EQ(boot::parse(s.data(), s.size()).check, boot::Check::Ok);
}

TEST(BootStream, ParseFindsEachFault) {
    // Three words make 13 bytes: header at 0 to 3, words at 4 to 9, sum at 10 and 11, terminator
    // at 12. The offsets in the table below depend on this layout.
    const std::vector<uint8_t> good = frame({0x1111, 0x2222, 0x3333});
    struct Case {
        const char* what;
        size_t at; // byte changed, or SIZE_MAX for a length change
        int delta;
        boot::Check want;
    } cases[] = {
        {"good", SIZE_MAX, 0, boot::Check::Ok},
        {"first byte", 0, -1, boot::Check::BadHeader},
        {"second header byte", 2, 1, boot::Check::BadHeader},
        {"a word", 6, 1, boot::Check::BadChecksum},
        {"the sum", 10, 1, boot::Check::BadChecksum},
        {"terminator", 12, -1, boot::Check::BadTerminator},
        {"one byte missing", SIZE_MAX, -1, boot::Check::Short},
        {"one byte more", SIZE_MAX, 1, boot::Check::BadLength},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> s = good;
        // A lengthened stream is padded with 0xFF, so it still ends in a valid terminator byte and
        // only its length can give it away.
        if (c.at == SIZE_MAX) s.resize(size_t(int(s.size()) + c.delta), 0xFF);
        else s[c.at] = uint8_t(s[c.at] + c.delta);
        EXPECT_EQ(boot::parse(s.data(), s.size()).check, c.want) << c.what;
    }
    uint16_t words[3] = {};
    boot::parse(good.data(), good.size(), words);
    EXPECT_EQ(words[2], 0x3333);
}

TEST(DspImages, EachProgramIsAFramedProgramTheUnitKnows) {
    struct Case {
        const DspImage* image;
        const char* name;
        uint16_t length;
    } cases[] = {
        {&IdleImage, "idle", 45},          {&TestImage, "test", 115},         {&RmsImage, "rms", 881},
        {&ChStatusImage, "chstatus", 647}, {&PeakImage, "peak", 781},         {&AnalyserImage, "analyser", 843},
        {&ModifierImage, "modifier", 683},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.image->length, c.length) << c.name;
        // The vector must be sized from the header before parse writes the words into it.
        std::vector<uint16_t> words(boot::header_words(c.image->bytes));
        ASSERT_EQ(boot::parse(c.image->bytes, c.image->length, words.data()).check, boot::Check::Ok) << c.name;
        // The row of interrupt vectors: branches into the program's page.
        EXPECT_EQ(words[0], dsp::kBranch) << c.name;
        EXPECT_TRUE(dsp::is_vector_target(words[1])) << c.name;
        EXPECT_EQ(unit::program_name(unit::recognise(words)), c.name);
    }
}

// Function 6 shares the test program with function 0, and only the modifier asks for zero bytes.
TEST(DspImages, EachFunctionGetsItsProgramAndThreshold) {
    struct Case {
        uint16_t functsel;
        const DspImage* image;
        int threshold;
        bool zeros;
    } cases[] = {
        {0, &TestImage, 18, false}, {1, &RmsImage, 14, false},      {2, &ChStatusImage, 18, false},
        {3, &PeakImage, 14, false}, {4, &AnalyserImage, 18, false}, {5, &ModifierImage, 100, true},
        {6, &TestImage, 18, false},
    };
    for (const Case& c : cases) {
        FunctionLink l = function_link(c.functsel);
        EXPECT_EQ(l.image, c.image) << c.functsel;
        EXPECT_EQ(l.threshold, c.threshold) << c.functsel;
        EXPECT_EQ(l.zero_bytes, c.zeros) << c.functsel;
    }
}
