// Channel status file bodies: the bytes written for a state, and what reading them loads.
#include "base/file_state.h"
#include "chstatus/chmodify.h"
#include "chstatus/cst_file.h"
#include "chstatus/cst_format.h"
#include "out_state_agreement.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Binary mode brings the 0 byte and the line feeds through unchanged. A file that cannot be opened
// gives an empty string instead of an error, so a caller has to check for that itself.
std::string fixture(const char* name) {
    std::ifstream f(std::string(KIV_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The body after the comment and its 0 byte.
std::string body_of(const std::string& file) { return file.substr(file.find('\0') + 1); }

// The string starts empty, so the result is the body alone, without the comment and the 0 byte
// that stand before it in a file.
std::string written(const OutStateT& out) {
    std::string s;
    Cst_Write(out, s);
    return s;
}

// The text is built in a local buffer of CH_VALUE_LEN and returned as a string, so the tests
// compare characters and not addresses. Subframes are counted from 0 here.
std::string cell(const OutStateT& out, int sf, int row) {
    char t[CH_VALUE_LEN];
    ChModify_OutText(out, sf, row, t);
    return t;
}

class CstFile : public testing::Test {
protected:
    // The tests change the globals OutState and files, so each one has to start from a reset
    // state.
    void SetUp() override { reset_system_state(); }
};

TEST_F(CstFile, DefaultConsumerStateIsTheExampleByteForByte) {
    const std::string file = fixture("default_consumer.cst");
    ASSERT_FALSE(file.empty());
    // The fixture's comment is empty, so its 0 byte comes first. The constructor with a count is
    // needed for that byte: a plain "\0" literal would become an empty string.
    EXPECT_EQ(std::string(1, '\0') + written(OutState), file);
    std::string through_interface;
    Write_Cst(through_interface);
    EXPECT_EQ(through_interface, body_of(file));
}

TEST_F(CstFile, ProfessionalFixtureLoadsAndWritesBackTheSame) {
    const std::string file = fixture("professional.cst");
    OutStateT out;
    // Reading lays the file over the state it is given and keeps what the file does not carry, so
    // the state needs defined values first.
    ChModify_DefaultOut(out);
    ASSERT_TRUE(Cst_Read(out, body_of(file)));
    EXPECT_EQ(out.professional, 1);
    EXPECT_EQ(cell(out, 0, 2), "None");
    EXPECT_EQ(cell(out, 1, 2), "50/15us");
    // Two items share the text "20 bits", so the item numbers are checked and not the cell texts.
    // The mainaudio flags below tell which family each one belongs to.
    EXPECT_EQ(out.sf[0].pro[8], 28); // the main-audio "20 bits"
    EXPECT_EQ(out.sf[1].pro[8], 34); // the other one
    EXPECT_EQ(out.sf[0].mainaudio, 1);
    EXPECT_EQ(out.sf[1].mainaudio, 0);
    EXPECT_EQ(std::string(out.sf[1].origin), "    ");
    EXPECT_EQ(cell(out, 0, 12), "12:34:56:78"); // 12345678 in sample-number form
    EXPECT_EQ(cell(out, 0, 13), "23h59m59s99");
    EXPECT_EQ(cell(out, 1, 13), "00h00m45s00");
    EXPECT_EQ(written(out), body_of(file));

    uint8_t b[CH_BLOCK];
    ChModify_Block(out, 0, b);
    // The mask keeps bits 3 to 5 and leaves out the rest of the byte. The codes differ, 0x08
    // against 0x28, although both subframes read 20 bits.
    EXPECT_EQ(b[2] & 0x38, 0x08);
    ChModify_Block(out, 1, b);
    EXPECT_EQ(b[2] & 0x38, 0x28);
}

TEST_F(CstFile, ProfessionalLoadKeepsTheConsumerSelectionsAndReliableFlags) {
    OutStateT out;
    ChModify_DefaultOut(out);
    out.sf[0].con[5] = 21; // CD
    // Cleared because the flag is 1 by default, as subframe 1 shows below: a load that reset the
    // flags would turn it back to 1.
    out.sf[1].reliable[2] = 0;
    ASSERT_TRUE(Cst_Read(out, body_of(fixture("professional.cst"))));
    EXPECT_EQ(out.sf[0].con[5], 21);
    EXPECT_EQ(out.sf[1].reliable[2], 0);
    EXPECT_EQ(out.sf[0].reliable[2], 1);
    // The cell text follows the professional switch, so going back to 0 shows the consumer item 21
    // that the load kept.
    out.professional = 0;
    EXPECT_EQ(cell(out, 0, 5), "CD comp. with IEC-908");
}

TEST_F(CstFile, RoundTrips) {
    struct Case {
        const char* name;
        void (*edit)(OutStateT&);
    } cases[] = {
        {"consumer with every row changed",
         [](OutStateT& o) {
             // Indexed by row number, so entry 0 is only a filler: the loop starts at row 1.
             const uint16_t sel[11] = {0, 2, 4, 6, 7, 27, 29, 46, 62, 65, 67};
             // Only subframe 2 is changed. The two columns then differ, and a swap between writing
             // and reading would show.
             for (int r = 1; r <= 10; ++r) o.sf[1].con[r] = sel[r];
         }},
        {"professional, main audio 20 bits",
         [](OutStateT& o) {
             o.professional = 1;
             // The three values belong together: item 28 is in the main audio family, so the AUX
             // use item and the flag have to say main audio too.
             for (ChModOut& s : o.sf) s.pro[7] = 22, s.pro[8] = 28, s.mainaudio = 1;
         }},
        {"professional, the other 20 bits",
         [](OutStateT& o) {
             o.professional = 1;
             for (ChModOut& s : o.sf) s.pro[7] = 21, s.pro[8] = 34;
         }},
        {"origin of four spaces, largest numbers",
         [](OutStateT& o) {
             o.professional = 1;
             std::memcpy(o.sf[0].origin, "    ", 4);
             o.sf[1].sample = 0xFFFFFFFF;
             // The last hundredth of a second of a day: 24 * 60 * 60 * 100 - 1.
             o.sf[0].time = 8639999;
         }},
    };
    for (const Case& c : cases) {
        OutStateT saved;
        ChModify_DefaultOut(saved);
        c.edit(saved);
        const std::string text = written(saved);
        OutStateT loaded;
        ChModify_DefaultOut(loaded);
        ASSERT_TRUE(Cst_Read(loaded, text)) << c.name;
        EXPECT_EQ(written(loaded), text) << c.name;
        for (int sf = 0; sf < 2; ++sf) {
            uint8_t a[CH_BLOCK], b[CH_BLOCK];
            ChModify_Block(saved, sf, a);
            ChModify_Block(loaded, sf, b);
            // Equal text alone would not prove an equal state, since items 28 and 34 are both
            // written as 20 bits. The blocks show that the coded bits agree too.
            EXPECT_EQ(0, std::memcmp(a, b, CH_BLOCK)) << c.name << " subframe " << sf + 1;
        }
    }
}

// The family is settled for each column by itself. In the second case 24 bits under main audio
// gives item 29, while 20 bits under not defined gives 34.
TEST_F(CstFile, WordLengthIsTakenInTheFamilyOfTheAuxUseWhereverItsRowIs) {
    const std::string head = "\nChannel use\tProfessional\tProfessional\n";
    struct Case {
        const char* name;
        std::string rows;
        bool main_before; // the state loaded into: main audio with 24 bits
        uint16_t item[2]; // the word length items loaded
    } cases[] = {
        {"word length before main audio", "Audio word length\t24 bits\t20 bits\nAUX bits use\tUsed for main audio\tUsed for main audio\n",
         false, {29, 28}},
        {"word length after main audio", "AUX bits use\tUsed for main audio\tNot defined\nAudio word length\t24 bits\t20 bits\n",
         false, {29, 34}},
        {"word length before not defined", "Audio word length\t20 bits\t17 bits\nAUX bits use\tNot defined\tNot defined\n",
         true, {34, 32}},
        // A text the family lacks leaves the selection, in the family: 16 bits is 20 bits there.
        {"19 bits under main audio", "Audio word length\t19 bits\tNot indicated\nAUX bits use\tUsed for main audio\tUsed for main audio\n",
         false, {28, 28}},
        {"no AUX use line keeps the family", "Audio word length\t16 bits\t23 bits\n", true, {29, 25}},
        {"no word length line", "AUX bits use\tNot defined\tUsed for main audio\n", true, {34, 29}},
    };
    for (const Case& c : cases) {
        OutStateT out;
        ChModify_DefaultOut(out);
        // Item 29 is the earlier selection. In the last case subframe 1 changes to not defined
        // without a word length line and lands on 34, while subframe 2 stays with main audio and
        // keeps 29.
        if (c.main_before)
            for (ChModOut& s : out.sf) s.pro[7] = 22, s.pro[8] = 29, s.mainaudio = 1;
        ASSERT_TRUE(Cst_Read(out, head + c.rows)) << c.name;
        for (int sf = 0; sf < 2; ++sf) EXPECT_EQ(out.sf[sf].pro[8], c.item[sf]) << c.name << " subframe " << sf + 1;
        EXPECT_TRUE(TableBlockAndFileAgree(out)) << c.name;
        // Read, write, read: the same text.
        const std::string once = written(out);
        // A fresh default state, so nothing left over from the first load can make the two texts
        // equal.
        OutStateT again;
        ChModify_DefaultOut(again);
        ASSERT_TRUE(Cst_Read(again, once));
        EXPECT_EQ(written(again), once) << c.name;
    }
}

TEST_F(CstFile, OriginOfFourSpacesIsWrittenBetweenTheTabs) {
    OutState.professional = 1;
    const std::string text = written(OutState);
    // The spaces are data and must not be trimmed: all four characters stand in each column.
    EXPECT_NE(text.find("\nDestination\t    \t    \n"), std::string::npos);
    EXPECT_NE(text.find("\nOrigin\tKIV1\tKIV1\n"), std::string::npos);
    EXPECT_NE(text.find("\nSample number\t0\t0\nTime of day\t0\t0\n"), std::string::npos);
}

TEST_F(CstFile, BadAndForeignInputChangesNothingItShouldNot) {
    struct Case {
        const char* name;
        std::string body;
        bool loads;
        int category; // subframe 1's consumer category after the load
    } cases[] = {
        {"no format", "\nChannel use\tStereo\tStereo\nCategory\tDCC\tDCC\n", false, 8},
        {"empty", "", false, 8},
        {"format line without tab", "\nConsumer\nCategory\tDCC\tDCC\n", false, 8},
        {"unknown text leaves the row", "\nChannel use\tConsumer\tConsumer\nCategory\tTape\tTape\n", true, 8},
        {"label by its beginning", "\nChannel use\tConsumer\tConsumer\nCategory code\tDCC\tDCC\n", true, 28},
        {"unknown line is skipped", "\nChannel use\tConsumer\tConsumer\nWhatever\nCategory\tDCC\tDCC\n", true, 28},
        {"trailing space counts", "\nChannel use\tConsumer\tConsumer\nCategory\tVideo tape recorder\tDCC\n", true, 8},
        {"no final line feed", "\nChannel use\tConsumer\tConsumer\nCategory\tDCC\tDCC", true, 28},
    };
    for (const Case& c : cases) {
        OutStateT out;
        ChModify_DefaultOut(out);
        // Starting as professional makes a load visible: the accepted bodies all name the consumer
        // format and turn this to 0, while a refused one leaves it at 1.
        out.professional = 1;
        EXPECT_EQ(Cst_Read(out, c.body), c.loads) << c.name;
        EXPECT_EQ(out.professional, c.loads ? 0 : 1) << c.name;
        // Category 8 is the value before the load and 28 is DCC. An 8 after an accepted load
        // therefore means that the row's text matched no item and the row was left alone.
        EXPECT_EQ(out.sf[0].con[5], c.category) << c.name;
    }
}

TEST_F(CstFile, ReadCstClearsTheUnsavedFlagOnlyWhenItLoads) {
    files.CstNotSaved = 1;
    // "Neither" is not a format, so the load is refused and the flag must survive it.
    Read_Cst("\nChannel use\tNeither\tNeither\n");
    EXPECT_EQ(files.CstNotSaved, 1);
    Read_Cst(body_of(fixture("professional.cst")));
    EXPECT_EQ(files.CstNotSaved, 0);
    EXPECT_EQ(OutState.professional, 1);
}

} // namespace
