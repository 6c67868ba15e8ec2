// The statistics and comment dialogs: what they show, what OK and Cancel take, and the flags.
#include "document/file_commands.h"
#include "analyser/statistics_dialogs.h"
#include "document/comment_dialog.h"
#include "analyser/statistics_text.h"
#include "tests/analyser/file_fixture.h"
#include "tests/dialog_text.h"

namespace {

// Drives the statistics and comment dialogs with scripts and compares what they show and store
// with the global analyser, program and files state. A test sets that state, runs a dialog through
// run(), whose script reads fields, types and presses buttons, and then checks the texts and the
// unsaved flags. The formatting of terms and levels is tested on its own, without a dialog. The
// ids here stand in the order of the error bits, as ErrCount does.
constexpr uint16_t kCountIds[kErrorBits] = {IDC_COUNT_NOLOCK,   IDC_COUNT_BIPHASE,  IDC_COUNT_PARITY,   IDC_COUNT_CRC,
                                            IDC_COUNT_VALIDITY, IDC_COUNT_OVERLEFT, IDC_COUNT_OVERRIGHT};

class StatisticsDialogs : public FileTest {
protected:
    static std::string text_of(HWND hDlg, uint16_t id) { return dialog_item_text(hDlg, id); }
    // Runs a dialog with the script and returns what the script saw.
    void run(const char* name, DLGPROC proc, headless::DialogScript script) {
        // The script must be in place before the dialog opens, because dialog_box returns only
        // when the dialog has closed. Each script therefore has to end with a button that closes
        // it.
        headless::script_dialog(name, std::move(script));
        user::dialog_box(window(), name, proc);
    }
};

TEST(StatisticsText, TermAndMaximumLevels) {
    struct Case {
        uint16_t value;
        const char* term;
        const char* level;
    };
    // A term is in seconds: 65535 is 18 h (64800), 12 min (720) and 15 s. A level is in fortieths
    // of a dB below full scale: 400 / 40 gives -10.0dB, and 125 / 40 = 3.125 gives -3.1dB. 2 (0.05
    // dB) still shows as 0.0dB without a minus sign, while 3 (0.075 dB) rounds to -0.1dB. 6000 is
    // the last value with a number; above it the text is UFL.
    const Case cases[] = {
        {0, "0:00:00", "0.0dB"},      {1, "0:00:01", "0.0dB"},     {2, "0:00:02", "0.0dB"},
        {3, "0:00:03", "-0.1dB"},     {125, "0:02:05", "-3.1dB"},  {400, "0:06:40", "-10.0dB"},
        {6000, "1:40:00", "-150.0dB"}, {6001, "1:40:01", "UFL"},   {65535, "18:12:15", "UFL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Term_Text(c.value), c.term) << c.value;
        EXPECT_EQ(MaxLevel_Text(c.value), c.level) << c.value;
    }
}

TEST_F(StatisticsDialogs, AfterAResetEverythingIsEmpty) {
    run("STATISTICSBOX", STATISTICS, [](HWND d) {
        EXPECT_EQ(text_of(d, IDC_TITLE), "");
        EXPECT_EQ(text_of(d, IDC_FILENAME), "");
        EXPECT_EQ(text_of(d, IDC_DATETIME), "");
        EXPECT_EQ(text_of(d, IDC_SOURCE), "");
        EXPECT_EQ(text_of(d, IDC_TERM), "0:00:00");
        // Not 0.0dB: smaller values are louder, so an empty maximum has to start at the quiet end
        // for a first level to replace it.
        EXPECT_EQ(text_of(d, IDC_MAXLEFT), "UFL");
        EXPECT_EQ(text_of(d, IDC_MAXRIGHT), "UFL");
        for (uint16_t id : kCountIds) EXPECT_EQ(text_of(d, id), "0") << id;
        EXPECT_EQ(text_of(d, IDC_OVERTEXT), "");
        headless::press(d, IDOK);
    });
    EXPECT_EQ(files.ErlNotSaved, 0);
}

TEST_F(StatisticsDialogs, ALoadedFileShowsItsPathAndATitleChangeMarksItUnsaved) {
    write(path("recording.erl"), fixture("recording.erl"));
    program.functsel = FUNC_FILEVIEWER;
    headless::choose_file(path("recording.erl"));
    FileOpen(window());
    run("STATISTICSBOX", STATISTICS, [this](HWND d) {
        EXPECT_EQ(text_of(d, IDC_TITLE), "Line check\r\nStudio 2");
        EXPECT_EQ(text_of(d, IDC_FILENAME), path("recording.erl"));
        EXPECT_EQ(text_of(d, IDC_DATETIME), "05.03.96, 9:07");
        EXPECT_EQ(text_of(d, IDC_SOURCE), "CD player");
        EXPECT_EQ(text_of(d, IDC_TERM), "0:00:05");
        EXPECT_EQ(text_of(d, IDC_MAXLEFT), "0.0dB");
        EXPECT_EQ(text_of(d, IDC_MAXRIGHT), "-0.1dB");
        for (uint16_t id : kCountIds) EXPECT_EQ(text_of(d, id), "1") << id;
        EXPECT_EQ(text_of(d, IDC_OVERTEXT), " 2");
        headless::press(d, IDOK); // nothing changed
    });
    // OK alone does not mark the recording as unsaved; a text has to differ from the stored one.
    EXPECT_EQ(files.ErlNotSaved, 0);

    run("STATISTICSBOX", STATISTICS, [](HWND d) {
        headless::type(d, IDC_TITLE, "Line check\r\nStudio 3");
        headless::press(d, IDOK);
    });
    EXPECT_STREQ(analyser.Title, "Line check\r\nStudio 3");
    EXPECT_STREQ(analyser.Source, "CD player");
    EXPECT_EQ(files.ErlNotSaved, 1);
    // Builds the caption again from the current state, which now adds the star for unsaved data.
    WindowText(window());
    EXPECT_EQ(headless::window_text(window()), "OXA KIV 1 - Error And Level File-Viewer: recording.erl*");
    // The notice takes the place of the path, although the recording still has its file.
    run("STATISTICSBOX", STATISTICS, [](HWND d) {
        EXPECT_EQ(text_of(d, IDC_FILENAME), "Data are still not saved!");
        headless::press(d, IDOK);
    });
}

TEST_F(StatisticsDialogs, CancelKeepsTheTextsAndARunningRecordingIsSaid) {
    std::strcpy(analyser.Title, "old");
    // Both conditions for a notice are set, running and unsaved; the dialog is expected to name
    // the running recording first.
    analyser.AcqState = 1;
    files.ErlNotSaved = 1;
    run("STATISTICSBOX", STATISTICS, [](HWND d) {
        EXPECT_EQ(text_of(d, IDC_FILENAME), "Data acquisition is still running!");
        headless::type(d, IDC_TITLE, "new");
        headless::type(d, IDC_SOURCE, "new source");
        headless::press(d, IDCANCEL);
    });
    EXPECT_STREQ(analyser.Title, "old");
    EXPECT_STREQ(analyser.Source, "");
}

TEST_F(StatisticsDialogs, HelpOpensContextsAndLeavesTheDialogOpen) {
    struct Case {
        const char* name;
        DLGPROC proc;
        uint32_t context;
    };
    const Case cases[] = {{"STATISTICSBOX", STATISTICS, 102}, {"COMMENTBOX", COMMENT, 103}};
    for (const Case& c : cases) {
        run(c.name, c.proc, [](HWND d) {
            // Help does not end the dialog, so the script still has to cancel it for run() to
            // return.
            headless::press(d, IDC_HELP);
            EXPECT_TRUE(headless::dialog_open(d));
            headless::press(d, IDCANCEL);
        });
        ASSERT_FALSE(headless::help_calls().empty());
        // Calls add up over both cases, so the latest one is checked.
        EXPECT_EQ(headless::help_calls().back().file, "KIV1.HLP");
        EXPECT_EQ(headless::help_calls().back().command, 1); // HELP_CONTEXT
        EXPECT_EQ(headless::help_calls().back().data, c.context);
    }
}

TEST_F(StatisticsDialogs, TheFileViewersCommentIsTheAnalysersAndTheButtonOpensIt) {
    program.functsel = FUNC_FILEVIEWER;
    std::strcpy(program.Comments[FUNC_ANALYSER], "first note");
    // Registered ahead for the box that opens inside the other: the statistics script below
    // presses the comment button, this script runs, and only then does the outer one go on.
    headless::script_dialog("COMMENTBOX", [](HWND d) {
        EXPECT_EQ(text_of(d, IDC_FUNCTION), "Error And Level File-Viewer");
        EXPECT_EQ(text_of(d, IDC_NOTES), "first note");
        headless::type(d, IDC_NOTES, "second note");
        headless::press(d, IDOK);
    });
    run("STATISTICSBOX", STATISTICS, [](HWND d) {
        headless::type(d, IDC_TITLE, "typed title");
        EXPECT_EQ(text_of(d, IDC_FILENAME), "");
        headless::press(d, IDC_COMMENT);
        // The comment has already been stored, so the open statistics dialog shows the unsaved
        // notice at once, while its own typed title is still pending.
        EXPECT_EQ(text_of(d, IDC_FILENAME), "Data are still not saved!");
        EXPECT_EQ(text_of(d, IDC_TITLE), "typed title"); // taken only by OK
        headless::press(d, IDCANCEL);
    });
    // The viewer has no comment of its own; it edits the analyser's slot. Cancelling the
    // statistics dialog drops the typed title but not the comment, which the inner OK had stored.
    EXPECT_STREQ(program.Comments[FUNC_ANALYSER], "second note");
    EXPECT_STREQ(program.Comments[FUNC_FILEVIEWER], "");
    EXPECT_STREQ(analyser.Title, "");
    EXPECT_EQ(files.ErlNotSaved, 1);
}

TEST_F(StatisticsDialogs, ACommentSetsTheFlagOfItsFunctionOnlyWhenChanged) {
    struct Case {
        uint16_t functsel;
        const char* typed;
        uint16_t erl, cst;
    };
    // Every round starts from the stored comment "same". A change under the analyser marks the
    // recording, one under the modifier marks the channel status data, and one under FUNC_CHSTATUS
    // marks neither. Typing "same" again leaves the flag at 0.
    const Case cases[] = {
        {FUNC_CHSTATUS, "changed", 0, 0}, {FUNC_ANALYSER, "changed", 1, 0}, {FUNC_ANALYSER, "same", 0, 0},
        {FUNC_MODIFIER, "changed", 0, 1}, {FUNC_MODIFIER, "Same", 0, 1},     // case counts
    };
    for (const Case& c : cases) {
        program.functsel = c.functsel;
        std::strcpy(program.Comments[c.functsel], "same");
        // Cleared each round, so that a flag set by the case before is not taken for this one's.
        files.ErlNotSaved = files.CstNotSaved = 0;
        std::string typed = c.typed;
        run("COMMENTBOX", COMMENT, [typed](HWND d) {
            headless::type(d, IDC_NOTES, typed.c_str());
            headless::press(d, IDOK);
        });
        EXPECT_STREQ(program.Comments[c.functsel], c.typed);
        EXPECT_EQ(files.ErlNotSaved, c.erl) << c.functsel << " " << c.typed;
        EXPECT_EQ(files.CstNotSaved, c.cst) << c.functsel << " " << c.typed;
    }
}

TEST_F(StatisticsDialogs, TextsAreTakenUpTo255Characters) {
    run("STATISTICSBOX", STATISTICS, [](HWND d) {
        headless::type(d, IDC_SOURCE, std::string(300, 's').c_str());
        headless::press(d, IDOK);
    });
    EXPECT_EQ(std::string(analyser.Source), std::string(255, 's'));
}

// Each text field takes no more than is kept, so that what the field shows is what OK stores; a
// line end of the comment counts as its CR LF and is not split.
TEST_F(StatisticsDialogs, EachTextFieldTakesWhatIsKept) {
    // One short of the limit of 255: CR LF would need places 255 and 256, so only the CR would
    // fit. The line break is dropped whole, and the "b" after it too.
    const std::string a254(254, 'a');
    struct Case {
        const char* dialog;
        DLGPROC proc;
        uint16_t field;
        std::string typed, shown;
    } cases[] = {
        {"STATISTICSBOX", STATISTICS, IDC_TITLE, std::string(4000, 't'), std::string(255, 't')},
        {"STATISTICSBOX", STATISTICS, IDC_SOURCE, std::string(300, 's'), std::string(255, 's')},
        {"COMMENTBOX", COMMENT, IDC_NOTES, std::string(300, 'c'), std::string(255, 'c')},
        {"COMMENTBOX", COMMENT, IDC_NOTES, a254 + "\r\nb", a254},
        {"COMMENTBOX", COMMENT, IDC_NOTES, "two\r\nlines", "two\r\nlines"},
    };
    for (const Case& c : cases) {
        // The size is part of the trace because several cases share a dialog and a field.
        SCOPED_TRACE(std::string(c.dialog) + " " + std::to_string(c.field) + " " + std::to_string(c.typed.size()));
        std::string shown;
        run(c.dialog, c.proc, [&](HWND d) {
            headless::type(d, c.field, c.typed.c_str());
            // Read before OK, since the point is what the field itself accepts while typing.
            shown = text_of(d, c.field);
            headless::press(d, IDOK);
        });
        EXPECT_EQ(shown, c.shown);
    }
    // The cases write to the same storage one after another, so these checks see the last case for
    // each text: the 4000 typed characters kept as 255, and the two-line comment with its CR LF
    // intact.
    EXPECT_EQ(std::string(analyser.Title), std::string(255, 't'));
    EXPECT_STREQ(program.Comments[FUNC_ANALYSER], "two\r\nlines");
}

} // namespace
