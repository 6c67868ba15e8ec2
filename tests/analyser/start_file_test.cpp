// KIV1APP FILE.erl: the program starts as before and then shows the file in the file viewer; the
// step bar browses a loaded file up to step 5999.
#include "analyser/analyser.h"
#include "document/file_commands.h"
#include "tests/shell/shell_fixture.h"

namespace {

using namespace std::string_literals;

// Hands a file name to Set_StartFile, starts the shell and checks the function, the caption and
// the recording that result. The name has to be set before start(), which acts on it once the
// normal start-up is done. It outlives a single test, so TearDown clears it; otherwise the test
// that starts without a file could open the one before it.
class StartFile : public ShellTest {
protected:
    void TearDown() override {
        Set_StartFile("");
        ShellTest::TearDown();
    }
    std::string path(const char* name) const { return windir.path() + "/" + name; }
};

TEST_F(StartFile, TheNamedFileOpensInTheFileViewer) {
    std::ofstream(path("recording.erl"), std::ios::binary) << TempWindir::read_file(std::string(KIV_TEST_DATA) + "/recording.erl");
    Set_StartFile(path("recording.erl").c_str());
    HWND hWnd = start();
    ASSERT_EQ(headless::dialogs().size(), 1u);
    EXPECT_EQ(headless::dialogs()[0].name, "AboutBox"); // the start-up as always, then the file
    EXPECT_EQ(program.functsel, FUNC_FILEVIEWER);
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - Error And Level File-Viewer: recording.erl");
    EXPECT_STREQ(analyser.Source, "CD player");
    EXPECT_EQ(analyser.Term, 5);
    EXPECT_EQ(analyser.AcqState, 2);
    EXPECT_TRUE(headless::message_boxes().empty());
}

TEST_F(StartFile, ARelativeNameIsTakenFromTheCurrentDirectory) {
    std::ofstream(path("recording.erl"), std::ios::binary) << TempWindir::read_file(std::string(KIV_TEST_DATA) + "/recording.erl");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(windir.path());
    Set_StartFile("./recording.erl");
    // Back in the old directory before start(): the full path expected below shows that
    // Set_StartFile resolves the name when it is called, not when the file is opened.
    std::filesystem::current_path(before);
    start();
    EXPECT_STREQ(files.CurPathName, path("recording.erl").c_str());
    EXPECT_STREQ(files.CurFileName, "recording.erl");
    EXPECT_EQ(analyser.Term, 5);
}

TEST_F(StartFile, AnUnreadableFileIsToldAndTheViewerStaysEmpty) {
    Set_StartFile(path("missing.erl").c_str());
    HWND hWnd = start();
    EXPECT_EQ(program.functsel, FUNC_FILEVIEWER);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "Could not read " + path("missing.erl") + ": No such file or directory");
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - Error And Level File-Viewer: NEW.ERL");
    EXPECT_EQ(analyser.Term, 0);
}

TEST_F(StartFile, WithoutAFileTheProgramStartsWithNoOperation) {
    HWND hWnd = start();
    EXPECT_EQ(program.functsel, FUNC_NONE);
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - No Operation");
}

TEST_F(StartFile, AFullFileBrowsesUpToStep5999) {
    // The s suffix keeps the closing NUL, which a plain C string would lose.
    std::string bytes = "\\\\\\\\\0"s;
    // The length is given because the entry ends in a zero byte. 6080 entries of 5 bytes make
    // 30400 bytes, and Term counts them all.
    for (int i = 0; i < 6080; ++i) bytes += std::string("\x01\x90\x01\x90\x00", 5);
    std::ofstream(path("full.erl"), std::ios::binary) << bytes;
    Set_StartFile(path("full.erl").c_str());
    HWND hWnd = start();
    EXPECT_EQ(analyser.Term, 6080);
    HWND bar = analyser_controls.hStepBar;
    ASSERT_NE(bar, 0);
    // 6079 is the last loaded entry, yet the step stops at 5999: the limit is on browsing, not on
    // loading.
    user::send_message(hWnd, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(6079, bar));
    EXPECT_EQ(analyser.CurStep, 5999);
}

} // namespace
