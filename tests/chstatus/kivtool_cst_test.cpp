// kivtool on channel status blocks and ".cst" files: the display's texts and the blocks sent.
#include "chstatus/chmodify.h"
#include "chstatus/cst_format.h"
#include "tests/temp_windir.h"
#include "tests/tool_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Runs kivtool decode and kivtool cst and checks their output and exit status. The blocks expected
// from cst are worked out in the test itself with the modifier's own calls: ChModify_DefaultOut,
// then Cst_Read, then ChModify_Block for each subframe, so tool and modifier have to agree. A
// ".cst" file is a comment, a zero byte and then rows of tab-separated texts. Files that need
// special bytes are written to a temporary directory.
const std::string kData = KIV_TEST_DATA;

TEST(KivtoolCst, DecodeShowsTheDisplaysTexts) {
    ToolRun r = kivtool("decode 000100000000000000000000000000000000000000000000");
    ASSERT_EQ(r.status, 0) << r.out;
    // Searching for the newline from "Category" on cuts the output after that row, so the first
    // six rows are compared and the rest is left open.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n', r.out.find("Category"))),
              "Channel use\tConsumer\nData use\tAudio\nCopyright\tCopyright asserted\nEmphasis\tNone\nMode\tMode 0\n"
              "Category\tCD compatible with IEC-908");
    r = kivtool("decode 000100000000000000000000000000000000000000000000 "
                "850000000000000000000000000000000000000000000000");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Channel use\tConsumer\tProfessional");
    // Rows 0 ... 13, and the CRCC line that a professional block brings.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 15);
    // The text later in the row says "CRC over", not "CRCC", so rfind lands on the row's label.
    EXPECT_EQ(r.out.substr(r.out.rfind("CRCC")), "CRCC\tnone (consumer)\tnone (byte 23 is 0), as minimum use allows; the CRC over bytes 0-22 would be 0x71\n");
}

TEST(KivtoolCst, CstGivesTheBlocksTheModifierSends) {
    // The fixture loaded as the modifier loads it, over its defaults.
    std::ifstream f(kData + "/professional.cst", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    OutStateT out;
    ChModify_DefaultOut(out);
    // The rows start behind the first zero byte; the comment before it is no part of what Cst_Read
    // gets.
    ASSERT_TRUE(Cst_Read(out, std::string_view(file).substr(file.find('\0') + 1)));
    std::string want;
    for (int sf = 0; sf < 2; ++sf) {
        uint8_t b[CH_BLOCK];
        ChModify_Block(out, sf, b);
        // Two hex digits and the terminating zero that snprintf writes.
        char h[3];
        for (uint8_t v : b) std::snprintf(h, sizeof h, "%02X", v), want += h;
        want += '\n';
    }
    ToolRun r = kivtool("cst " + kData + "/professional.cst");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, want);
    r = kivtool("cst " + kData + "/default_consumer.cst");
    EXPECT_EQ(r.out, "008000000000000000000000000000000000000000000000\n"
                     "008000000000000000000000000000000000000000000000\n");
    // The same file written with CR LF line ends reads as the program reads it: as its LF twin.
    TempWindir dir;
    std::string crlf;
    // Each LF in the file becomes CR LF, in the comment as well as in the rows.
    for (char c : file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before kivtool opens it.
    std::ofstream(dir.path() + "/crlf.cst", std::ios::binary) << crlf;
    r = kivtool("cst " + dir.path() + "/crlf.cst");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, want);
}

TEST(KivtoolCst, BadArgumentsAndFilesAreRefused) {
    TempWindir dir;
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end.
    std::ofstream(dir.path() + "/neither.cst", std::ios::binary) << std::string("\0\nChannel use\tStereo\tStereo\n", 29);
    std::ofstream(dir.path() + "/nozero.cst", std::ios::binary) << "Channel use\tConsumer\tConsumer\n";
    // Status 2 stands for a bad command line and 1 for a file that cannot be read or is not valid.
    struct Case {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"decode", 2, "usage"},
        {"decode 0080", 2, "48 hex digits"},
        {"decode 0080000000000000000000000000000000000000000000zz", 2, "48 hex digits"},
        {"cst", 2, "usage"},
        {"cst " + dir.path() + "/missing.cst", 1, "cannot read"},
        {"cst " + dir.path() + "/neither.cst", 1, "neither"},
        {"cst " + dir.path() + "/nozero.cst", 1, "0 byte"},
    };
    for (const Case& c : cases) {
        const ToolRun r = kivtool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
    }
}

} // namespace
