// DSK files: fields, tokens, the refusals of broken files, the written file and level16.dsk.
#include "meterlab/dsk_file.h"
#include "meterlab/level16_program.h"
#include "unit/records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using dsk::Error;

namespace {

// A valid file of n words in which word i has the value i, so that a lost or swapped word shows.
// The tests use it around the limit of 2048 words.
std::string words_text(size_t n) {
    std::vector<uint16_t> w(n);
    for (size_t i = 0; i < n; ++i) w[i] = uint16_t(i);
    return dsk::write_text("N", w.data(), n, 0xFA00, 0xFA11);
}

} // namespace

// read4 moves the view past the field it reads: the tag and up to four characters. A character
// that is no hex digit ends the value but not the field: "B12x47ABCDF" gives 0x12, drops "x4" and
// leaves "7ABCDF".
TEST(DskField, ReadsFourHexDigitsAfterTheTag) {
    struct Case {
        const char* token;
        uint16_t value;
        const char* rest;
    } cases[] = {
        {"9FA00B1234", 0xFA00, "B1234"}, {"BFFFF", 0xFFFF, ""},   {"Bfa11", 0xFA11, ""},
        {"B12x47ABCDF", 0x12, "7ABCDF"}, {"Bxyz1B0001", 0, "B0001"}, {"B12", 0x12, ""},
        {"B", 0, ""},
    };
    for (const Case& c : cases) {
        std::string_view t = c.token;
        EXPECT_EQ(dsk::read4(t), c.value) << c.token;
        EXPECT_EQ(t, c.rest) << c.token;
    }
}

// The words come out in file order, whatever their load addresses. A record needs its 7 field, but
// the checksum behind it is not compared: "7ABCDF" passes though the characters before it don't
// add up to that, and so does "7F" with no digits.
TEST(DskFile, ReadsTheWordsOfValidFiles) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<uint16_t> words;
    } cases[] = {
        {"K followed by a name", "K0003LEVEL16\n9FA00B0001B0002B00037FC3AF\n:\n", {1, 2, 3}},
        {"a bare K", "K 9FA00B00017ABCDF :", {1}},
        {"no : token", "K0003LEVEL16\n9FA00B0001B0002B00037FC3AF\n", {1, 2, 3}},
        {"two records of 3 and 2 words, in file order", "K\n9FA00B1111B2222B33337F\n9FB00B4444B55557F\n:\n",
         {0x1111, 0x2222, 0x3333, 0x4444, 0x5555}},
        {"load addresses play no part", "K 9FA10B00027F 9FA00B00017F :", {2, 1}},
        {"the entry point is read and ignored", "K 1FA117F 9FA00BFFFF7F :", {0xFFFF}},
        {"other data tags", "K 9FA00C0001D00027F :", {1, 2}},
        {"nothing after : is read", "K 9FA00B00017F : X!! k 9FA0", {1}},
        {"tabs and CR LF", "K\r\n\t9FA00B00AB7F\r\n:\r\n", {0xAB}},
    };
    for (const Case& c : cases) {
        dsk::Program p = dsk::read_text(c.text);
        EXPECT_EQ(p.error, Error::None) << c.what << ": " << dsk::error_text(p.error);
        EXPECT_EQ(p.words, c.words) << c.what;
    }
}

TEST(DskFile, RefusesBrokenFiles) {
    // The address field takes 5 characters, the 101 data fields 505 and the 7 tag one, which makes
    // 511. The digit 0 serves as a data tag here, so each "00000" is one word of value 0.
    const std::string long_ok = "K 9FA00" + std::string(5 * 101, '0') + "7 :"; // a token of 511
    const std::string long_bad = "K 9FA00" + std::string(5 * 101, '0') + "7F :"; // and of 512
    struct Case {
        const char* what;
        std::string text;
        Error error;
    } cases[] = {
        {"lower-case k", "k0001NAME 9FA00B00017F :", Error::NoHeader},
        {"no header", "9FA00B00017F :", Error::NoHeader},
        {"empty", "", Error::NoHeader},
        {"only white space", " \n\t ", Error::NoHeader},
        {"another tag", "K 9FA00B00017F 8FA00 :", Error::BadTag},
        {"a second header", "K 9FA00B00017F K :", Error::BadTag},
        {"a record without 7 field", "K 9FA00B0001B0002 :", Error::NoChecksum},
        {"a record of only its address", "K 9FA00", Error::NoChecksum},
        {"a short data field", "K 9FA00B01", Error::ShortField},
        {"a short field after a full one", "K 9FA00B0001B01 :", Error::ShortField},
        {"a short address", "K 9FA0 :", Error::ShortField},
        {"a short entry point", "K 1FA 9FA00B00017F :", Error::ShortField},
        {"no data word", "K 1FA11 :", Error::NoWords},
        {"a record without data words", "K 9FA007F :", Error::NoWords},
        {"a token longer than the buffer", long_bad, Error::LongToken},
        {"2049 words", words_text(2049), Error::TooManyWords},
    };
    for (const Case& c : cases) {
        dsk::Program p = dsk::read_text(c.text);
        EXPECT_EQ(p.error, c.error) << c.what << ": " << dsk::error_text(p.error);
        // An error must leave no words behind, even when a whole record was read before it, as in
        // the case with the tag 8.
        EXPECT_TRUE(p.words.empty()) << c.what;
    }
    // The longest token and the largest program that still pass, each one step below a refusal in
    // the table.
    EXPECT_EQ(dsk::read_text(long_ok).words.size(), 101u);
    EXPECT_EQ(dsk::read_text(words_text(2048)).words.size(), 2048u);
}

// Single characters split every token and field across calls, so the reader has to carry the
// unfinished token from one feed to the next. finish comes before the words are looked at, as it
// settles the result.
TEST(DskFile, ReadsInPiecesAsAtOnce) {
    const std::string text = words_text(300);
    dsk::Reader r;
    for (char c : text) dsk::feed(r, std::string_view(&c, 1));
    ASSERT_EQ(dsk::finish(r), Error::None);
    EXPECT_EQ(r.words, dsk::read_text(text).words);
}

TEST(DskFile, WritesTaggedRecordsWithTheirChecksums) {
    const uint16_t words[] = {0xFF80, 0xFA11, 0x0001};
    const std::string text = dsk::write_text("SMALL", words, 3, 0xFA00, 0xFA11);
    // The K line carries the word count, the 1 field the entry point and the 9 field the load
    // address, which are the last and the last but one argument.
    EXPECT_EQ(text, "K0003SMALL\n1FA117FEAFF\n9FA00BFF80BFA11B00017FB45F\n:\n");
    // Each record's characters up to its 7 tag and the checksum add up to 0.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The K line and the closing colon have no checksum.
        if (line[0] != '1' && line[0] != '9') continue;
        // A record ends in the 7 tag, four hex digits and an F, so the tag is the sixth character
        // from the end.
        size_t seven = line.size() - 6;
        ASSERT_EQ(line[seven], '7') << line;
        unsigned sum = 0;
        for (size_t i = 0; i <= seven; ++i) sum += uint8_t(line[i]);
        sum += unsigned(std::stoul(line.substr(seven + 1, 4), nullptr, 16));
        // For "1FA117FEAFF" the characters up to the 7 add up to 0x151, and 0x151 + 0xFEAF =
        // 0x10000, which is 0 in 16 bits.
        EXPECT_EQ(sum & 0xFFFF, 0u) << line;
    }
}

// Ties the file on disk to the program built into the code: a change to only one of them fails
// here. The words must also be recognised as the meterlab program, or the unit would not know what
// to send for them.
TEST(DskFile, Level16HoldsMeterlabsProgram) {
    std::ifstream in(LEVEL16_DSK, std::ios::binary);
    ASSERT_TRUE(in) << LEVEL16_DSK;
    const std::string text(std::istreambuf_iterator<char>(in), {});
    dsk::Program p = dsk::read_text(text);
    ASSERT_EQ(p.error, Error::None);
    const auto program = dsp::level16_program();
    EXPECT_EQ(p.words, std::vector<uint16_t>(program.begin(), program.end()));
    EXPECT_EQ(unit::recognise(p.words), unit::kMeterlabProgram);
    EXPECT_EQ(unit::program_name(unit::recognise(p.words)), "meterlab");
}
