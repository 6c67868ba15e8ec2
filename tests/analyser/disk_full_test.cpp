// A disk that fills while an analyser or channel status file is saved: the old file stays byte for
// byte, no temporary file is left, the user is told, and the data stays unsaved.
#include "document/file_commands.h"
#include "platform/kernel.h"
#include "tests/analyser/file_fixture.h"

#include <cerrno>
#include <filesystem>

namespace {

class DiskFull : public FileTest {
protected:
    void TearDown() override {
        kernel::set_replace_fault(0, 0);
        FileTest::TearDown();
    }
};

TEST_F(DiskFull, SavingKeepsTheOldFile) {
    struct Case {
        const char* name;
        uint16_t function;
        const char* file;
        uint16_t* not_saved;
        size_t room; // bytes written before the disk is full
    } cases[] = {
        {"analyser file, nothing written", FUNC_ANALYSER, "take.erl", &files.ErlNotSaved, 0},
        {"analyser file, the header written", FUNC_ANALYSER, "take.erl", &files.ErlNotSaved, 30},
        {"channel status file, nothing written", FUNC_MODIFIER, "take.cst", &files.CstNotSaved, 0},
        {"channel status file, part written", FUNC_MODIFIER, "take.cst", &files.CstNotSaved, 20},
    };
    std::filesystem::create_directory(path("store"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old_file = path("store/") + c.file;
        write(old_file, "previous file");
        program.functsel = c.function;
        make_fixture_recording();
        std::strcpy(program.Comments[FUNC_MODIFIER], "Output for tape");
        std::strcpy(files.CurFileName, c.file);
        std::strcpy(files.CurPathName, old_file.c_str());
        *c.not_saved = 1;
        const size_t boxes = headless::message_boxes().size();

        kernel::set_replace_fault(ENOSPC, c.room);
        EXPECT_EQ(FileSave(window(), 0), 0);
        kernel::set_replace_fault(0, 0);

        EXPECT_EQ(read(old_file), "previous file");
        EXPECT_EQ(*c.not_saved, 1);
        ASSERT_EQ(headless::message_boxes().size(), boxes + 1);
        EXPECT_EQ(headless::message_boxes().back().text, "Could not write " + old_file + ": No space left on device");
        size_t entries = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(path("store"))) ++entries;
        EXPECT_EQ(entries, 1u) << "no temporary file stays behind";
        std::filesystem::remove(old_file);
    }
}

} // namespace
