// A recording's title, source and comment go into its file's header, whose texts "\" separates:
// the dialogs and the save refuse a text with it, and every file written reads back as saved.
#include "analyser/statistics_dialogs.h"
#include "document/comment_dialog.h"
#include "document/file_commands.h"
#include "tests/analyser/file_fixture.h"
#include "tests/tool_run.h"

namespace {

// Puts a backslash into each of a recording's three header texts and checks that neither the
// dialogs nor the save let it through. The kFields table drives the first two tests: one types the
// text into the dialog, the other writes it straight to the storage, so that the refusal has to
// come from FileSave. Both use save_check_and_reload to show that an accepted text survives a
// save, a load and a second save. The last test marks the limit of the rule: a comment edited
// under FUNC_MODIFIER may hold the backslash.
struct Field {
    // Also the word expected in FileSave's own refusal, so it must be spelled as there: "title"
    // gives "the title holds ...".
    const char* name;
    const char* dialog;
    DLGPROC proc;
    uint16_t id;
    // Gives the live buffer, so that a test can read what a dialog stored or plant a text the
    // dialog would refuse.
    char* (*place)();
    const char* refusal;
};

const Field kFields[] = {
    {"title", "STATISTICSBOX", STATISTICS, IDC_TITLE, [] { return analyser.Title; },
     "The title cannot hold \"\\\" (0x5C): the file separates its texts with it."},
    {"source", "STATISTICSBOX", STATISTICS, IDC_SOURCE, [] { return analyser.Source; },
     "The source cannot hold \"\\\" (0x5C): the file separates its texts with it."},
    {"comment", "COMMENTBOX", COMMENT, IDC_NOTES, [] { return program.Comments[FUNC_ANALYSER]; },
     "The comment cannot hold \"\\\" (0x5C): the file separates its texts with it."},
};

class RecordingTexts : public FileTest {
protected:
    // Saves under a new name; the file must be well formed, and reading it and saving it again
    // must give the same bytes.
    void save_check_and_reload(const std::string& name) {
        const std::string file = path(name.c_str());
        headless::choose_file(file);
        ASSERT_EQ(FileSave(window(), 1), 1) << name;
        const ToolRun check = kivtool("check '" + file + "'");
        EXPECT_EQ(check.status, 0) << check.out;
        const std::string saved = read(file);
        headless::choose_file(file);
        FileOpen(window());
        EXPECT_EQ(analyser.Term, 5) << name;
        // The second save gets its own name; equal bytes then show that loading lost nothing that
        // the save writes.
        headless::choose_file(file + ".again");
        ASSERT_EQ(FileSave(window(), 1), 1) << name;
        EXPECT_EQ(read(file + ".again"), saved) << name;
    }
};

TEST_F(RecordingTexts, DialogsRefuseABackslashAndKeepTheDialogOpen) {
    // A backslash inside a text, alone, and as the last character after a line break.
    const char* const typed[] = {"C:\\audio\\take 1", "\\", "Line check\r\nStudio 2\\"};
    int n = 0;
    for (const Field& f : kFields)
        for (const char* text : typed) {
            make_fixture_recording();
            const std::string before = f.place();
            // Message boxes add up over the nine rounds (three fields, three texts), so each round
            // counts from here.
            const size_t boxes0 = headless::message_boxes().size();
            // Runs while dialog_box below is open. The first OK is refused and puts the focus back
            // on the field; the second, with slashes, closes the dialog without another message,
            // hence exactly one new box.
            headless::script_dialog(f.dialog, [&](HWND d) {
                headless::type(d, f.id, text);
                headless::press(d, IDOK);
                EXPECT_TRUE(headless::dialog_open(d)) << f.name;
                EXPECT_EQ(headless::focus(), user::get_dlg_item(d, f.id)) << f.name;
                headless::type(d, f.id, "C:/audio/take 1");
                headless::press(d, IDOK);
                EXPECT_FALSE(headless::dialog_open(d)) << f.name;
            });
            user::dialog_box(window(), f.dialog, f.proc);
            ASSERT_EQ(headless::message_boxes().size(), boxes0 + 1) << f.name;
            EXPECT_EQ(headless::message_boxes()[boxes0].text, f.refusal);
            EXPECT_EQ(headless::message_boxes()[boxes0].flags, MB_OK | MB_ICONEXCLAMATION);
            EXPECT_STREQ(f.place(), "C:/audio/take 1") << f.name;
            save_check_and_reload("typed" + std::to_string(n++) + ".erl");
            EXPECT_STREQ(f.place(), "C:/audio/take 1") << f.name;
        }
}

TEST_F(RecordingTexts, TheSaveRefusesATextTheFileCannotHoldAndKeepsTheFile) {
    for (const Field& f : kFields) {
        make_fixture_recording();
        save_check_and_reload("kept.erl");
        const std::string good = read(path("kept.erl"));
        // The helper saved last as kept.erl.again. These two names point the plain save, which is
        // given no chosen file, back at kept.erl.
        std::snprintf(files.CurPathName, sizeof files.CurPathName, "%s", path("kept.erl").c_str());
        std::strcpy(files.CurFileName, "kept.erl");
        std::strcpy(f.place(), "left\\right");
        // Set beforehand, so that the 1 checked below means the refused save did not mark the
        // recording as saved.
        files.ErlNotSaved = 1;
        const size_t boxes0 = headless::message_boxes().size();
        EXPECT_EQ(FileSave(window(), 0), 0) << f.name;
        ASSERT_EQ(headless::message_boxes().size(), boxes0 + 1) << f.name;
        EXPECT_EQ(headless::message_boxes()[boxes0].text, "Could not write " + path("kept.erl") + ": the " + f.name +
                                                             " holds \"\\\" (0x5C), which the file cannot hold");
        EXPECT_EQ(read(path("kept.erl")), good) << f.name;
        EXPECT_EQ(files.ErlNotSaved, 1) << f.name;
    }
}

TEST_F(RecordingTexts, AChannelStatusCommentMayHoldABackslash) {
    program.functsel = FUNC_MODIFIER;
    headless::script_dialog("COMMENTBOX", [](HWND d) {
        headless::type(d, IDC_NOTES, "C:\\cst");
        headless::press(d, IDOK);
    });
    user::dialog_box(window(), "COMMENTBOX", COMMENT);
    EXPECT_TRUE(headless::message_boxes().empty());
    EXPECT_STREQ(program.Comments[FUNC_MODIFIER], "C:\\cst");
}

} // namespace
