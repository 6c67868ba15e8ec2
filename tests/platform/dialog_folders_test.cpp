// The file dialogs start in the folder last used for their kind of file, kept in folders.ini
// beside KIV1.INI: each kind its own folder, KIV1.INI untouched.
#include "platform/commdlg.h"
#include "platform/headless/headless.h"
#include "platform/posix/dialog_folders.h"
#include "tests/temp_windir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

namespace {

const commdlg::FileFilter kErl[] = {{"Error/Level-Analyser-Data (*.erl)", "*.erl"}, {"All Files (*.*)", "*.*"}};
const commdlg::FileFilter kCst[] = {{"Channel-Status-Data (*.cst)", "*.CST"}};
const commdlg::FileFilter kAll[] = {{"All Files (*.*)", "*.*"}};

class DialogFolders : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    void TearDown() override { headless::reset(); }

    // One open dialog of the filters that chooses path (empty: Cancel); where it started.
    std::string open(const commdlg::FileFilter* filters, size_t count, const std::string& path) {
        if (!path.empty()) headless::choose_file(path);
        std::string file, title;
        commdlg::get_open_file_name(0, filters, count, 0, &file, &title);
        return headless::file_dialogs().back().start_folder;
    }
    std::string folder(const std::string& name) {
        std::string dir = windir.path() + "/" + name;
        std::filesystem::create_directories(dir);
        return dir;
    }
    std::string read(const std::string& name) {
        std::ifstream f(windir.path() + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    TempWindir windir;
};

TEST_F(DialogFolders, KindsOfFile) {
    const struct {
        const char* pattern;
        const char* kind;
    } cases[] = {{"*.erl", "erl"}, {"*.CST", "cst"}, {"*.*", ""}, {"*", ""}, {"", ""}, {"x.erl", ""}, {"*.a;*.b", ""}};
    for (const auto& c : cases) EXPECT_EQ(dialog_folders::kind_of(c.pattern), c.kind) << c.pattern;
    EXPECT_EQ(dialog_folders::kind_of(nullptr), "");
}

TEST_F(DialogFolders, EachKindStartsWhereItWasLastChosen) {
    const std::string recordings = folder("recordings"), blocks = folder("blocks");
    EXPECT_EQ(open(kErl, 2, recordings + "/take1.erl"), ""); // the first starts in the current directory
    EXPECT_EQ(open(kErl, 2, ""), recordings);
    EXPECT_EQ(open(kCst, 1, ""), ""); // another kind: its own folder
    EXPECT_EQ(open(kCst, 1, blocks + "/pro.cst"), "");
    EXPECT_EQ(open(kCst, 1, ""), blocks);
    EXPECT_EQ(open(kErl, 2, ""), recordings); // a cancelled dialog changed nothing

    // A save dialog of the kind shares the folder and moves it.
    const std::string other = folder("other");
    headless::choose_file(other + "/take2.ERL");
    std::string file = "NEW.ERL", title;
    ASSERT_TRUE(commdlg::get_save_file_name(0, kErl, 1, commdlg::OFN_OVERWRITEPROMPT, "ERL", &file, &title));
    EXPECT_EQ(headless::file_dialogs().back().start_folder, recordings);
    EXPECT_EQ(open(kErl, 2, ""), other);

    EXPECT_EQ(read(dialog_folders::kFileName), "cst=" + blocks + "\nerl=" + other + "\n");
    EXPECT_FALSE(std::filesystem::exists(windir.path() + "/KIV1.INI"));
}

TEST_F(DialogFolders, NoFolderForAnyFileAGoneFolderOrABrokenFile) {
    const std::string gone = folder("gone");
    open(kAll, 1, gone + "/x.bin");
    EXPECT_FALSE(std::filesystem::exists(windir.path() + "/" + dialog_folders::kFileName));

    open(kErl, 2, gone + "/x.erl");
    std::filesystem::remove(gone);
    EXPECT_EQ(open(kErl, 2, ""), ""); // the folder has gone: the current directory

    std::ofstream(windir.path() + "/" + dialog_folders::kFileName) << "erl\n=/\nerl=relative\ncst=/\x01\n";
    EXPECT_EQ(open(kErl, 2, ""), "");
    EXPECT_EQ(open(kCst, 1, ""), "");
    std::ofstream(windir.path() + "/" + dialog_folders::kFileName) << "erl=/";
    EXPECT_EQ(open(kErl, 2, ""), "/");
}

} // namespace
