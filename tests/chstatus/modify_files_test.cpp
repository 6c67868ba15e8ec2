// The modifier's ".cst" files through File Open and Save: a long comment, a save that fails, a
// file that is no channel status file, line ends of another system.
#include "document/file_commands.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/cst_file.h"
#include "base/settings.h"
#include "tests/analyser/file_fixture.h"
#include "tests/file_size_limit.h"

#include <string>

using namespace std::string_literals;

namespace {

// Drives FileOpen and FileSave for the modifier without a screen: headless::choose_file answers
// the file dialog and headless::message_boxes keeps what the user would have been told. SetUp
// selects FUNC_MODIFIER and initialises the modifier, so both commands work on OutState, its
// comment and files.CstNotSaved. Write_Cst serves twice, to make the rows of a test file and to
// take a picture of OutState that can be compared as text. A good load must clear CstNotSaved; a
// refused load or a failed save must leave it set.
class ModifyFiles : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        program.functsel = FUNC_MODIFIER;
        Init_ChModify();
    }
};

TEST_F(ModifyFiles, ACommentLongerThan255CharactersIsCutAndTheRowsStillLoad) {
    const std::string comment(300, 'c');
    std::string body;
    OutState.professional = 1;
    std::memcpy(OutState.sf[0].origin, "LONG", 4);
    Write_Cst(body);
    // Adding the zero byte as a char keeps it in the string, where it ends the comment and starts
    // the rows.
    write(path("long.cst"), comment + '\0' + body);
    // The state goes back to its start, so the values checked below can only come from the file.
    reset_chmodify_state();
    headless::choose_file(path("long.cst"));
    FileOpen(window());
    // 45 of the 300 characters are dropped. They must still be skipped up to the zero byte, or
    // they would be taken for rows.
    EXPECT_EQ(std::string(program.Comments[FUNC_MODIFIER]), std::string(255, 'c'));
    EXPECT_EQ(OutState.professional, 1);
    EXPECT_STREQ(OutState.sf[0].origin, "LONG");
    EXPECT_EQ(files.CstNotSaved, 0);
}

// The current name and path point at a file that already has content, so a save that emptied it
// before failing would show.
TEST_F(ModifyFiles, ASaveThatFailsKeepsTheOldFileAndTheStateUnsaved) {
    const std::string old_file = path("desk.cst");
    write(old_file, "previous state");
    std::strcpy(files.CurFileName, "desk.cst");
    std::strcpy(files.CurPathName, old_file.c_str());
    files.CstNotSaved = 1;
    // Files may grow to 40 bytes: the format line goes, the rows do not.
    FileSizeLimit limit(40);
    ASSERT_TRUE(limit.active());
    const uint16_t saved = FileSave(window(), 0);
    // Lifted before the checks, so that only the save runs under the limit.
    limit.lift();
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(files.CstNotSaved, 1);
    ASSERT_FALSE(headless::message_boxes().empty());
    EXPECT_EQ(headless::message_boxes().back().text, "Could not write " + old_file + ": File too large");
    EXPECT_EQ(read(old_file), "previous state");
}


// The document that was open before a refused file: a professional state, its comment and names,
// changes not yet saved.
class ModifyOpenRefused : public ModifyFiles {
protected:
    void SetUp() override {
        ModifyFiles::SetUp();
        OutState.professional = 1;
        std::memcpy(OutState.sf[0].origin, "KEEP", 4);
        std::strcpy(program.Comments[FUNC_MODIFIER], "desk output");
        std::strcpy(files.CurFileName, "desk.cst");
        std::strcpy(files.CurPathName, path("desk.cst").c_str());
        files.CstNotSaved = 1;
        // With SafeMode off, FileOpen does not ask about the unsaved changes set above.
        settings.SafeMode = 0;
        // Taken last, after the changes to OutState, so that it is the state each refused open
        // must leave behind.
        Write_Cst(state_before);
    }
    std::string state_before;
};

TEST_F(ModifyOpenRefused, AFileThatIsNoChannelStatusFileChangesNothingAndIsNotWrittenOver) {
    std::string body;
    Write_Cst(body);
    // The first two cases do hold a zero byte, so finding one is not enough to accept a file. The
    // s suffix keeps those bytes in the strings. The XXXX and YYYY origins would show up in the
    // state if rows were stored before the refusal.
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"neither.cst", "comment\0\nChannel use\tNeither\tNeither\nOrigin\tXXXX\tYYYY\n"s},
        {"recording.erl", "Line check\\Left feed\\05.03.96, 9:07\\CD player\\ 2\0\x01\x90\x01\xa4\x01"s},
        {"passwd", "root:x:0:0:root:/root:/bin/bash\n"},
        {"empty.cst", ""},
        {"no_body.cst", "only a comment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(c.name);
        write(file, c.bytes);
        // The list of boxes grows from case to case, so each case checks for exactly one more.
        const size_t boxes = headless::message_boxes().size();
        headless::choose_file(file);
        FileOpen(window());
        ASSERT_EQ(headless::message_boxes().size(), boxes + 1);
        EXPECT_EQ(headless::message_boxes().back().text, "Could not read " + file + ": Not a channel status file");
        EXPECT_STREQ(files.CurFileName, "desk.cst");
        EXPECT_EQ(files.CurPathName, path("desk.cst"));
        EXPECT_EQ(files.CstNotSaved, 1);
        EXPECT_STREQ(program.Comments[FUNC_MODIFIER], "desk output");
        std::string state;
        Write_Cst(state);
        EXPECT_EQ(state, state_before);
        // The next Save goes where the open document came from.
        ASSERT_EQ(FileSave(window(), 0), 1);
        // The refused file still has its own bytes after the Save, which shows that its path was
        // not taken over.
        EXPECT_EQ(read(file), c.bytes);
        // Set again so that the next case also starts with unsaved changes.
        files.CstNotSaved = 1;
    }
}

TEST_F(ModifyFiles, AFileWithCrLfLineEndsReadsAsItsLfTwin) {
    OutStateT professional;
    ChModify_DefaultOut(professional);
    professional.professional = 1;
    std::memcpy(professional.sf[0].origin, "STU1", 4);
    std::memcpy(professional.sf[1].destination, "TAPE", 4);
    professional.sf[1].sample = 48000;
    OutStateT consumer;
    ChModify_DefaultOut(consumer);
    // The two subframes get neighbouring categories, so a mix-up of the two columns would change
    // the rows.
    consumer.sf[1].con[5] = uint16_t(consumer.sf[0].con[5] + 1);
    settings.SafeMode = 0; // the unsaved flag is there to be cleared, not asked about
    for (const OutStateT* state : {&professional, &consumer}) {
        OutState = *state;
        std::string body;
        Write_Cst(body);
        std::string crlf;
        for (char ch : body) crlf += ch == '\n' ? "\r\n" : std::string(1, ch);
        // The comment has a CR LF in both files and must come back unchanged: only line ends in
        // the rows are evened out.
        const std::string comment = "two\r\nlines";
        std::string loaded[2];
        int n = 0;
        for (const std::string& rows : {body, crlf}) {
            SCOPED_TRACE(n ? "CR LF" : "LF");
            // State, comment and flag are put back before each load, so the CR LF round cannot
            // pass on what the LF round left.
            reset_chmodify_state();
            program.Comments[FUNC_MODIFIER][0] = 0;
            files.CstNotSaved = 1;
            const std::string file = path(n ? "crlf.cst" : "lf.cst");
            write(file, comment + '\0' + rows);
            headless::choose_file(file);
            FileOpen(window());
            EXPECT_STREQ(files.CurFileName, n ? "crlf.cst" : "lf.cst");
            EXPECT_EQ(files.CstNotSaved, 0);
            EXPECT_EQ(program.Comments[FUNC_MODIFIER], comment);
            // n moves on only here, because the trace, the file name and the name check above all
            // depend on it.
            Write_Cst(loaded[n++]);
        }
        EXPECT_EQ(loaded[0], body);
        EXPECT_EQ(loaded[1], body);
    }
}

} // namespace
