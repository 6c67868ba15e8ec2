// The modifier's ".cst" files through File Open and Save: a long comment, a save that fails.
#include "document/file_commands.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/cst_file.h"
#include "tests/analyser/file_fixture.h"
#include "tests/file_size_limit.h"

namespace {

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
    write(path("long.cst"), comment + '\0' + body);
    reset_chmodify_state();
    headless::choose_file(path("long.cst"));
    FileOpen(window());
    EXPECT_EQ(std::string(program.Comments[FUNC_MODIFIER]), std::string(255, 'c'));
    EXPECT_EQ(OutState.professional, 1);
    EXPECT_STREQ(OutState.sf[0].origin, "LONG");
    EXPECT_EQ(files.CstNotSaved, 0);
}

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
    limit.lift();
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(files.CstNotSaved, 1);
    ASSERT_FALSE(headless::message_boxes().empty());
    EXPECT_EQ(headless::message_boxes().back().text, "Could not write " + old_file + ": File too large");
    EXPECT_EQ(read(old_file), "previous state");
}

} // namespace
