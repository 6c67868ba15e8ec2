// File Open, Save and Save As of the analyser and the file viewer: the bytes written, what a
// loaded file leaves, the names and questions, and saves that fail.
#include "document/file_commands.h"
#include "analyser/erl_data.h"
#include "base/settings.h"
#include "chstatus/cst_file.h"
#include "tests/analyser/file_fixture.h"
#include "tests/file_size_limit.h"

#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// One body entry as the file holds it, built without the program's encoder: a level of 925 becomes
// the bytes 0x03 0x9D.
std::string entry(uint16_t left, uint16_t right, uint8_t flags) {
    return {char(left >> 8), char(left), char(right >> 8), char(right), char(flags)};
}

class FileCommands : public FileTest {
protected:
    // Opens path through File Open's dialog.
    void open(const std::string& file) {
        // The answer has to be scripted before the command runs, because a file dialog without one
        // counts as cancelled.
        headless::choose_file(file);
        FileOpen(window());
    }
    // Null while no box has been shown, so callers test it before reading the text.
    const headless::ShownMessageBox* last_box() const {
        return headless::message_boxes().empty() ? nullptr : &headless::message_boxes().back();
    }
};

TEST_F(FileCommands, SaveOfANewRecordingAsksAppendsTheExtensionAndWritesTheFixture) {
    make_fixture_recording();
    headless::choose_file(path("recording"));
    // With 0 as second argument this is Save, which asks only while the file still has a default
    // name; 1 is Save As, which asks every time.
    EXPECT_EQ(FileSave(window(), 0), 1);
    ASSERT_EQ(headless::file_dialogs().size(), 1u);
    const headless::FileDialogCall& call = headless::file_dialogs()[0];
    EXPECT_TRUE(call.save);
    EXPECT_EQ(call.filters, std::vector<std::string>{"Error/Level-Analyser-Data (*.erl)|*.erl"});
    EXPECT_EQ(call.offered, "NEW.ERL");
    EXPECT_EQ(call.default_ext, "ERL");

    // The chosen name had no extension, so the dialog's default one is added in capitals, and both
    // the path and the title carry the completed name.
    EXPECT_EQ(read(path("recording.ERL")), fixture("recording.erl"));
    EXPECT_STREQ(files.CurPathName, path("recording.ERL").c_str());
    EXPECT_STREQ(files.CurFileName, "recording.ERL");
    EXPECT_EQ(files.ErlNotSaved, 0);
    EXPECT_EQ(headless::window_text(window()), "OXA KIV 1 - Error And Level Analyser: recording.ERL");

    // The next Save writes to the same path without asking.
    std::strcpy(analyser.Source, "DAT");
    EXPECT_EQ(FileSave(window(), 0), 1);
    EXPECT_EQ(headless::file_dialogs().size(), 1u);
    // The source is the fourth header text, so it stands between two separators; finding it shows
    // that the file was written again.
    EXPECT_NE(read(path("recording.ERL")).find("\\DAT\\"), std::string::npos);
}

TEST_F(FileCommands, ANameWithAnExtensionIsKept) {
    make_fixture_recording();
    // Any extension counts, not just the program's own: "take.1" must not become "take.1.ERL".
    headless::choose_file(path("take.1"));
    EXPECT_EQ(FileSave(window(), 1), 1);
    EXPECT_EQ(read(path("take.1")), fixture("recording.erl"));
    EXPECT_STREQ(files.CurFileName, "take.1");
}

TEST_F(FileCommands, CancelledSaveAsWritesNothingAndKeepsTheDataUnsaved) {
    make_fixture_recording();
    // One default name and one ordinary name: Save As asks for both, and a cancel must leave name,
    // path and unsaved mark as they were.
    for (const char* name : {"NEW.ERL", "old.erl"}) {
        std::strcpy(files.CurFileName, name);
        std::strcpy(files.CurPathName, path(name).c_str());
        EXPECT_EQ(FileSave(window(), 1), 0) << name; // unscripted: the user cancels
        EXPECT_EQ(files.ErlNotSaved, 1);
        EXPECT_STREQ(files.CurFileName, name);
        EXPECT_STREQ(files.CurPathName, path(name).c_str());
        EXPECT_FALSE(std::filesystem::exists(path(name)));
    }
}

TEST_F(FileCommands, SaveWhileRecordingKeepsTheDataUnsaved) {
    make_fixture_recording();
    // AcqState 1 is a running recording and 2 a stopped one. A save in between succeeds, but steps
    // may still follow, so the unsaved mark and the asterisk in the title remain.
    analyser.AcqState = 1;
    headless::choose_file(path("live.erl"));
    EXPECT_EQ(FileSave(window(), 0), 1);
    EXPECT_EQ(read(path("live.erl")), fixture("recording.erl"));
    EXPECT_EQ(files.ErlNotSaved, 1);
    EXPECT_EQ(headless::window_text(window()), "OXA KIV 1 - Error And Level Analyser: live.erl*");
}

TEST_F(FileCommands, LoadingTheFixtureGivesItsTextsStepsAndStatistics) {
    write(path("recording.erl"), fixture("recording.erl"));
    program.functsel = FUNC_FILEVIEWER;
    open(path("recording.erl"));
    ASSERT_EQ(headless::file_dialogs().size(), 1u);
    EXPECT_FALSE(headless::file_dialogs()[0].save);
    EXPECT_EQ(headless::file_dialogs()[0].filters,
              (std::vector<std::string>{"Error/Level-Analyser-Data (*.erl)|*.erl", "All Files (*.*)|*.*"}));

    EXPECT_STREQ(analyser.Title, "Line check\r\nStudio 2");
    // The file viewer shares the analyser's data, so the comment lands in the analyser's slot
    // although the viewer is the current function.
    EXPECT_STREQ(program.Comments[FUNC_ANALYSER], "Left feed noisy\r\nrecheck cable");
    EXPECT_STREQ(analyser.DateTime, "05.03.96, 9:07");
    EXPECT_STREQ(analyser.Source, "CD player");
    EXPECT_STREQ(analyser.OverText, " 2");
    EXPECT_EQ(analyser.Term, 5);
    // MaxLevelL and MaxLevelR hold the smallest stored number of their channel, not the largest.
    EXPECT_EQ(analyser.MaxLevelL, 0);
    EXPECT_EQ(analyser.MaxLevelR, 3);
    // Each counter tells in how many steps its flag bit was set. Step 2 with 0x60 has bits 5 and
    // 6, so it adds one to both of these counters.
    const uint16_t counts[kErrorBits] = {1, 1, 1, 1, 1, 1, 1};
    for (int bit = 0; bit < kErrorBits; ++bit) EXPECT_EQ(analyser.ErrCount[bit], counts[bit]) << bit;
    EXPECT_EQ(step_level_l(4), 1200);
    EXPECT_EQ(step_flags(2), 0x60);
    EXPECT_EQ(analyser.AcqState, 2);
    EXPECT_EQ(files.ErlNotSaved, 0);
    EXPECT_STREQ(files.CurPathName, path("recording.erl").c_str());
    EXPECT_STREQ(files.CurFileName, "recording.erl");
    EXPECT_EQ(headless::window_text(window()), "OXA KIV 1 - Error And Level File-Viewer: recording.erl");
}

TEST_F(FileCommands, RecordingStoppedAtStep125SavesAndLoads126Steps) {
    for (int step = 0; step <= 125; ++step) set_entry(step, uint16_t(800 + step), 900, step == 125 ? 0x08 : 0);
    analyser.AcqState = 2;
    // While recording, Term is the index of the last step, here 125; after loading it is the
    // number of entries, 126.
    analyser.CurStep = analyser.Term = 125;
    headless::choose_file(path("minutes.erl"));
    ASSERT_EQ(FileSave(window(), 0), 1);
    std::string bytes = read(path("minutes.erl"));
    // All texts are empty, so the header is four separators and the zero byte, 5 bytes, followed
    // by 630 bytes of body. The last entry starts at 5 + 625 = 630.
    EXPECT_EQ(bytes.size(), 5 + 126 * 5u);
    EXPECT_EQ(bytes.substr(5 + 125 * 5), entry(925, 900, 0x08));

    // Cleared first, so that the values checked below can only come from the file.
    reset_analyser_state();
    open(path("minutes.erl"));
    EXPECT_EQ(analyser.Term, 126);
    EXPECT_EQ(analyser.MaxLevelL, 800);
    // Flags 0x08 are bit 3, set in the last step alone. The count of 1 shows that this step was
    // saved and loaded too.
    EXPECT_EQ(analyser.ErrCount[3], 1);
}

TEST_F(FileCommands, EmptyRecordingSavesTheHeaderOnlyAndOpensAsAnEmptyStoppedPage) {
    headless::choose_file(path("empty.erl"));
    ASSERT_EQ(FileSave(window(), 0), 1);
    EXPECT_EQ(read(path("empty.erl")), "\\\\\\\\\0"s);
    open(path("empty.erl"));
    EXPECT_EQ(analyser.Term, 0);
    EXPECT_EQ(analyser.AcqState, 2);
    // With no entry to compare, the level keeps the no-data value and does not fall to 0, which is
    // a valid level.
    EXPECT_EQ(analyser.MaxLevelL, kNoStepData);
}

TEST_F(FileCommands, AFullFileOf6080EntriesLoadsIntoTheStatistics) {
    std::string bytes = "\\\\\\\\\0"s;
    for (int i = 0; i < 6080; ++i) bytes += entry(i < 6000 ? 400 : 40, 400, 0x01);
    // These 17 bytes would make three more entries if they were read; Term must stay at 6080.
    bytes += "beyond the buffer";
    write(path("full.erl"), bytes);
    open(path("full.erl"));
    EXPECT_EQ(analyser.Term, 6080);
    EXPECT_EQ(analyser.ErrCount[0], 6080);
    EXPECT_EQ(analyser.MaxLevelL, 40); // from the entries after step 5999
}

TEST_F(FileCommands, ABackslashInAFilesTitleShiftsTheFieldsOnReading) {
    // The program refuses to write such a file; another may have.
    make_fixture_recording();
    // The backslash in "A\B" splits the title in two, which makes six texts for five fields. Each
    // text after "A" moves one field on, and " 2" is no longer read as header.
    std::string bytes = "A\\B\\Left feed noisy\r\nrecheck cable\\05.03.96, 9:07\\CD player\\ 2";
    bytes += '\0';
    Write_ErlData(bytes);
    write(path("shift.erl"), bytes);
    reset_analyser_state();
    // With nothing marked as unsaved, the open has no reason to ask about saving.
    files.ErlNotSaved = 0;
    open(path("shift.erl"));
    EXPECT_STREQ(analyser.Title, "A");
    EXPECT_STREQ(program.Comments[FUNC_ANALYSER], "B");
    EXPECT_STREQ(analyser.DateTime, "Left feed noisy\r\nrecheck cable");
    EXPECT_STREQ(analyser.Source, "05.03.96, 9:07");
    // "CD player" ends up in the last field, which takes three characters, so the blank stays and
    // the rest is dropped.
    EXPECT_STREQ(analyser.OverText, "CD ");
}

TEST_F(FileCommands, AFileShorterThanItsHeaderLeavesTheRestEmpty) {
    write(path("short.erl"), "Title\\Comm");
    // A leftover text that has to disappear: fields the file does not reach are emptied, not kept
    // from the previous data.
    std::strcpy(analyser.Source, "from before");
    open(path("short.erl"));
    EXPECT_STREQ(analyser.Title, "Title");
    EXPECT_STREQ(program.Comments[FUNC_ANALYSER], "Comm");
    EXPECT_STREQ(analyser.Source, "");
    EXPECT_EQ(analyser.Term, 0);
    EXPECT_EQ(analyser.AcqState, 2);
}

TEST_F(FileCommands, AFileThatCannotBeReadIsToldAndChangesNoName) {
    std::strcpy(files.CurPathName, "/kept/path.erl");
    // Two ways to fail: a file that does not exist, and a directory that exists but cannot be read
    // as a file. The box gives the system's own reason for each.
    for (const std::string& bad : {path("missing.erl"), dir()}) {
        open(bad);
        const headless::ShownMessageBox* box = last_box();
        ASSERT_NE(box, nullptr);
        const char* reason = bad == dir() ? "Is a directory" : "No such file or directory";
        EXPECT_EQ(box->text, "Could not read " + bad + ": " + reason);
        EXPECT_EQ(box->caption, "OXA KIV 1");
        // The flags also carry the button choice, so the mask picks out the icon before comparing.
        EXPECT_EQ(box->flags & MB_ICON_MASK, MB_ICONEXCLAMATION);
        EXPECT_STREQ(files.CurPathName, "/kept/path.erl");
    }
}

TEST_F(FileCommands, OpenWhileRecordingAsksFirstOnlyInSafeMode) {
    write(path("recording.erl"), fixture("recording.erl"));
    struct Case {
        uint16_t safe_mode;
        std::vector<int> answers;
        size_t questions;
        bool loaded;
    };
    const Case cases[] = {
        {1, {IDNO}, 1, true},      // the recording is dropped, the file loads
        {1, {IDCANCEL}, 1, false}, // nothing changes, no dialog
        {0, {}, 0, true},          // dropped without a question
    };
    for (const Case& c : cases) {
        // Called by hand so that every case starts from fresh state. The counts of boxes and
        // dialogs below are absolute and would otherwise include those of earlier cases; TearDown
        // at the end of the loop is its partner.
        SetUp();
        std::strcpy(analyser.Title, "live take");
        set_entry(0, 10, 10, 0);
        analyser.AcqState = 1;
        files.ErlNotSaved = 1;
        settings.SafeMode = c.safe_mode;
        headless::answer_message_boxes(c.answers);
        open(path("recording.erl"));
        ASSERT_EQ(headless::message_boxes().size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(headless::message_boxes()[0].text, "Current data are still not saved.\nSave now?");
            EXPECT_EQ(headless::message_boxes()[0].caption, "OXA KIV 1");
        }
        // The question comes before the file dialog, so after Cancel no dialog has been opened at
        // all.
        EXPECT_EQ(headless::file_dialogs().size(), c.loaded ? 1u : 0u);
        EXPECT_STREQ(analyser.Title, c.loaded ? "Line check\r\nStudio 2" : "live take");
        EXPECT_EQ(analyser.AcqState, c.loaded ? 2 : 1);
        EXPECT_EQ(files.ErlNotSaved, c.loaded ? 0 : 1);
        TearDown();
    }
}

TEST_F(FileCommands, AnUnreadableFileIsToldAfterTheReset) {
    make_fixture_recording();
    // Without unsaved data there is no question, so the single box counted below is the read
    // error.
    files.ErlNotSaved = 0;
    open(path("missing.erl"));
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "Could not read " + path("missing.erl") + ": No such file or directory");
    // The old data are dropped before the file is read. A failed open therefore leaves an empty
    // recording under the default name, not the previous one.
    EXPECT_STREQ(analyser.Title, "");
    EXPECT_EQ(step_level_l(0), kNoStepData);
    EXPECT_STREQ(files.CurFileName, "NEW.ERL");
}

// A save that cannot be completed keeps the old file, says why, and keeps the data unsaved.
class FailedSave : public FileCommands {
protected:
    // The old file gets a directory of its own, so that counting the entries there reveals a
    // leftover temporary file. Its name is not a default one, so Save goes straight to it without
    // a dialog.
    void SetUp() override {
        FileCommands::SetUp();
        std::filesystem::create_directory(path("store"));
        old_file = path("store/take.erl");
        write(old_file, "previous recording");
        make_fixture_recording();
        std::strcpy(files.CurFileName, "take.erl");
        std::strcpy(files.CurPathName, old_file.c_str());
    }
    void TearDown() override {
        // Files cannot be removed from a directory without write permission, so it is given back
        // before the base class cleans up.
        chmod(path("store").c_str(), 0755);
        FileCommands::TearDown();
    }
    // The save and what it left, checked in the process that saved: 0 when all held.
    int save_and_check(const char* reason) {
        // Each failed check sets its own bit: 1 for the return value, 2 for the unsaved mark, 4
        // for the message. A result of 6 means that mark and message were both wrong. A plain
        // number also fits in an exit status, which lets a child process report it.
        int bad = 0;
        bad |= FileSave(window(), 0) != 0;
        bad |= (files.ErlNotSaved != 1) << 1;
        const headless::ShownMessageBox* box = last_box();
        bad |= (!box || box->text != "Could not write " + old_file + ": " + reason || box->caption != "OXA KIV 1") << 2;
        return bad;
    }
    void expect_old_file_and_nothing_else() {
        // The content and the number of entries are both needed: the first shows that the old file
        // survived, the second that nothing was left beside it.
        EXPECT_EQ(read(old_file), "previous recording");
        size_t entries = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(path("store"))) ++entries;
        EXPECT_EQ(entries, 1u) << "no temporary file stays behind";
    }
    std::string old_file;
};

TEST_F(FailedSave, IntoAReadOnlyDirectory) {
    // The child below runs as another user and has to pass through this directory to reach the
    // store.
    chmod(dir().c_str(), 0755);
    // Without write permission on the directory, no new file can be created in it and none can be
    // renamed into place.
    chmod(path("store").c_str(), 0555);
    if (geteuid() != 0) {
        EXPECT_EQ(save_and_check("Permission denied"), 0);
    } else {
        // Root writes anywhere: the save runs in a child without privileges.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, since after setuid the process may no longer change it. Status
            // 100 lies outside the 0 to 7 of save_and_check, so a failed drop of privileges can be
            // told from a failed check.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
            // _exit ends the child at once, without running the exit handlers or flushing the
            // buffers it inherited from the test program.
            _exit(save_and_check("Permission denied"));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Only a normal exit carries a status; a child killed by a signal has to fail here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    expect_old_file_and_nothing_else();
}

TEST_F(FailedSave, ThatFailsMidway) {
    // Files may grow to 40 bytes: the header goes, the body does not.
    FileSizeLimit limit(40);
    ASSERT_TRUE(limit.active());
    // The result is kept and compared only after the limit is lifted, so that the checks and their
    // output do not run under it.
    int result = save_and_check("File too large");
    limit.lift();
    EXPECT_EQ(result, 0);
    // Builds the title anew from the current state; the asterisk comes from the mark that the
    // failed save left set.
    WindowText(window());
    EXPECT_EQ(headless::window_text(window()), "OXA KIV 1 - Error And Level Analyser: take.erl*");
    expect_old_file_and_nothing_else();
}

// The comparison ignores case and takes either kind's default name under any of the three
// functions, but it needs the whole name: "new.erl.bak" is an ordinary file and is saved without
// asking.
TEST_F(FileCommands, SaveAsksForANameForTheDefaultNameOfEitherKind) {
    const struct Case {
        uint16_t function;
        const char* name;
        bool asks;
    } cases[] = {
        {FUNC_ANALYSER, "NEW.ERL", true}, {FUNC_ANALYSER, "new.cst", true},  {FUNC_FILEVIEWER, "New.Erl", true},
        {FUNC_MODIFIER, "NEW.CST", true}, {FUNC_MODIFIER, "new.erl", true},  {FUNC_ANALYSER, "new.erl.bak", false},
        {FUNC_MODIFIER, "desk.cst", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.functsel = c.function;
        std::strcpy(files.CurFileName, c.name);
        std::strcpy(files.CurPathName, path(c.name).c_str());
        // The list of dialogs grows over the cases, so each one compares with the count at its own
        // start.
        const size_t dialogs = headless::file_dialogs().size();
        headless::choose_file(path("chosen"));
        ASSERT_EQ(FileSave(window(), 0), 1);
        EXPECT_EQ(headless::file_dialogs().size(), dialogs + (c.asks ? 1 : 0));
        // After a dialog the extension follows the current function, not the old name: the
        // modifier with "new.erl" writes "chosen.CST".
        EXPECT_TRUE(std::filesystem::exists(c.asks ? path("chosen") + (c.function == FUNC_MODIFIER ? ".CST" : ".ERL")
                                                   : path(c.name)));
        // Both possible results are removed, or a file from an earlier case could satisfy the next
        // existence check. Removing one that is not there is no error.
        std::filesystem::remove(path("chosen.ERL"));
        std::filesystem::remove(path("chosen.CST"));
    }
}

TEST_F(FileCommands, SaveAsRefusesAWriteProtectedFileOfEitherKind) {
    const struct Case {
        uint16_t function;
        const char* name;
        uint16_t* unsaved;
    } cases[] = {
        {FUNC_ANALYSER, "kept.erl", &files.ErlNotSaved},
        {FUNC_FILEVIEWER, "viewed.ERL", &files.ErlNotSaved},
        {FUNC_MODIFIER, "kept.cst", &files.CstNotSaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.functsel = c.function;
        std::strcpy(files.CurFileName, "take.erl");
        std::strcpy(files.CurPathName, path("take.erl").c_str());
        *c.unsaved = 1;
        const std::string file = path(c.name);
        write(file, "protected");
        // Only the file is protected; its directory stays writable, so replacing the file by a
        // rename would succeed. The refusal has to come from the file's own mode.
        ASSERT_EQ(chmod(file.c_str(), 0444), 0);
        const size_t boxes = headless::message_boxes().size();
        headless::choose_file(file);
        EXPECT_EQ(FileSave(window(), 1), 0);
        ASSERT_EQ(headless::message_boxes().size(), boxes + 1);
        EXPECT_EQ(headless::message_boxes().back().text, "Could not write " + file + ": Permission denied");
        EXPECT_EQ(read(file), "protected");
        // Content and mode are both compared, since a replaced file could have come back with
        // other permissions.
        struct stat st{};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u);
        EXPECT_STREQ(files.CurFileName, "take.erl");
        EXPECT_EQ(*c.unsaved, 1);
    }
}

TEST_F(FileCommands, ChannelStatusFilesFrameTheBodyWithTheComment) {
    program.functsel = FUNC_MODIFIER;
    std::strcpy(files.CurFileName, "new.cst");
    std::strcpy(program.Comments[FUNC_MODIFIER], "Output for tape");
    files.CstNotSaved = 1;
    headless::choose_file(path("out"));
    ASSERT_EQ(FileSave(window(), 0), 1);
    EXPECT_EQ(headless::file_dialogs()[0].filters, std::vector<std::string>{"Channel-Status-Data (*.cst)|*.cst"});
    std::string body;
    // The expected body is made from the state that was just saved; the file must hold the
    // comment, a zero byte and then exactly these bytes.
    Write_Cst(body);
    EXPECT_EQ(read(path("out.CST")), "Output for tape\0"s + body);
    EXPECT_EQ(files.CstNotSaved, 0);

    // The comment is emptied so that its return after the open proves that it was read from the
    // file.
    program.Comments[FUNC_MODIFIER][0] = 0;
    files.CstNotSaved = 1;
    // The modifier's stop check asks first; No opens the file without saving.
    const size_t boxes = headless::message_boxes().size();
    headless::answer_message_boxes({IDNO});
    open(path("out.CST"));
    ASSERT_EQ(headless::message_boxes().size(), boxes + 1);
    EXPECT_EQ(headless::message_boxes()[boxes].text, "Current output state is still not saved.\nSave now?");
    // The second dialog is the one for opening. It also offers all files, while the save dialog
    // offered only the function's own kind.
    EXPECT_EQ(headless::file_dialogs()[1].filters,
              (std::vector<std::string>{"Channel-Status-Data (*.cst)|*.cst", "All Files (*.*)|*.*"}));
    EXPECT_STREQ(program.Comments[FUNC_MODIFIER], "Output for tape");
    EXPECT_EQ(files.CstNotSaved, 0);
    EXPECT_STREQ(files.CurFileName, "out.CST");
    EXPECT_EQ(headless::window_text(window()), "OXA KIV 1 - Channel Status Modifier: out.CST");
}

} // namespace
