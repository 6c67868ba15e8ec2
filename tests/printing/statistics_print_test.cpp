// The statistics report: the 24 lines with their label column and rows, copies, the printer
// font, the save question before printing and the file texts while recording or unsaved.
#include "analyser/analyser_state.h"
#include "analyser/recording_document.h"
#include "document/comment_dialog.h"
#include "document/print_layout.h"
#include "document/printing.h"
#include "analyser/statistics_dialogs.h"
#include "base/file_state.h"
#include "platform/commdlg.h"
#include "shell/switching.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/printing/printed.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using printed::Text;

// Prints the statistics report to a headless printer and compares the recorded pages with literal
// texts and positions. SetUp fills the global analyser, files and program state with known values;
// a test then scripts the print dialog, calls Print_Statistics or Hardcopy and reads the job back
// through printed::texts or printed::find_text. Control passes from the save question to the print
// dialog and then to the document, and the tests stop it at each of these stages. Message boxes,
// cursor, beeps and open printer contexts show whether a stopped print tidied up.
class StatisticsPrintTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        program.functsel = FUNC_ANALYSER;
        AnalyserState& a = analyser;
        std::strcpy(a.Title, "Night run");
        std::strcpy(a.Source, "Studio 2");
        std::strcpy(a.DateTime, "05.03.96, 9:07");
        // Term counts seconds in the report: 125 is printed as 0:02:05.
        a.Term = 125;
        a.MaxLevelL = 400;
        // A channel without level data prints "UFL" in place of a decibel value.
        a.MaxLevelR = kNoStepData;
        // Each counter gets its own number, so a count printed beside the wrong label shows up.
        // Index 0, "No Lock Error:", prints 1, and index 5, "Overflows Left:", prints 6.
        for (int i = 0; i < kErrorBits; ++i) a.ErrCount[i] = uint16_t(i + 1);
        a.AcqState = 2;
        std::strcpy(files.CurPathName, "/data/run.erl");
        std::strcpy(program.Comments[FUNC_ANALYSER], "first\r\nsecond");
    }
    const std::vector<headless::PrintJob>& jobs() { return headless::print_jobs(); }
    // Uses at(), which throws for a missing job or page, so the test fails instead of reading
    // beyond the vector.
    std::vector<Text> page_texts(size_t page = 0) { return printed::texts(jobs().at(0).pages.at(page)); }
    // y of a label's row in the default printer font: "X" is 16 high.
    static int row(int r) { return printed::kOrigin10mm + 16 * r; }
};

// The default printer font is the recorder's 16-pixel font, 8 pixels a character: the widest
// label, "Bi-Phase Coding Error:", makes the label column 176 wide, and values start one line
// height further.
TEST_F(StatisticsPrintTest, ReportLinesInTheirRowsWithTheLabelColumn) {
    // The print dialog cancels unless it is scripted, so a test that expects a page has to call
    // this first.
    printed::print_copies(1);
    Print_Statistics(program.hKIVWnd);
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].name, "Statistics");
    ASSERT_EQ(jobs()[0].pages.size(), 1u);
    // The longest label has 22 characters, 22 × 8 = 176, so the values start at 118 + 176 + 16 =
    // 310.
    const int L = 118, V = 118 + 176 + 16;
    // The whole page is compared in drawing order. Rows 1, 3, 12, 19, 22 and 23 stay blank and
    // draw no text at all, and the second comment line goes in the value column without a label.
    const std::vector<Text> want = {
        {"OXA KIV-1 Audio Analyser - Error And Level Statistics", L, row(0)},
        {"Title:", L, row(2)},
        {"Night run", V, row(2)},
        {"Source:", L, row(4)},
        {"Studio 2", V, row(4)},
        {"Filename:", L, row(5)},
        {"/data/run.erl", V, row(5)},
        {"Date And Time:", L, row(6)},
        {"05.03.96, 9:07", V, row(6)},
        {"Term:", L, row(7)},
        {"0:02:05", V, row(7)},
        {"Maximum Level Left:", L, row(8)},
        {"-10.0dB", V, row(8)},
        {"Maximum Level Right:", L, row(9)},
        {"UFL", V, row(9)},
        {"Overflows Left:", L, row(10)},
        {"6", V, row(10)},
        {"Overflows Right:", L, row(11)},
        {"7", V, row(11)},
        {"Incorrect Timesteps", L, row(13)},
        {"No Lock Error:", L, row(14)},
        {"1", V, row(14)},
        {"Bi-Phase Coding Error:", L, row(15)},
        {"2", V, row(15)},
        {"Parity Error:", L, row(16)},
        {"3", V, row(16)},
        {"CRC Error:", L, row(17)},
        {"4", V, row(17)},
        {"Validity Bit High:", L, row(18)},
        {"5", V, row(18)},
        {"Comment:", L, row(20)},
        {"first", V, row(20)},
        {"second", V, row(21)},
        {"Sign:", L, row(24)},
        {".................", V, row(24)},
    };
    EXPECT_EQ(page_texts(), want);
    // The job records the cursor at its start because the wait cursor is already gone again when
    // Print_Statistics returns.
    EXPECT_EQ(jobs()[0].cursor_at_start, IDC_WAIT);
    EXPECT_EQ(headless::cursor_shown(), IDC_ARROW);
    EXPECT_TRUE(jobs()[0].ended);
    EXPECT_TRUE(jobs()[0].context_deleted);
    ASSERT_EQ(headless::print_dialogs().size(), 1u);
    EXPECT_EQ(headless::print_dialogs()[0].owner, program.hKIVWnd);
    // PD_RETURNDC makes the print dialog hand back a device context for the chosen printer.
    EXPECT_TRUE(headless::print_dialogs()[0].flags & commdlg::PD_RETURNDC);
}

TEST_F(StatisticsPrintTest, ThreeLineTitlePushesTheFollowingLinesDownTwoRows) {
    // The title now fills rows 2 to 4, so everything after it moves by two: "Source:" from row 4
    // to 6 and "Sign:" from row 24 to 26.
    std::strcpy(analyser.Title, "one\r\ntwo\r\nthree");
    printed::print_copies(1);
    Print_Statistics(program.hKIVWnd);
    const auto& page = jobs().at(0).pages.at(0);
    EXPECT_EQ(printed::find_text(page, "three")->y, row(4));
    EXPECT_EQ(printed::find_text(page, "Source:")->y, row(6));
    EXPECT_EQ(printed::find_text(page, "Sign:")->y, row(26));
}

TEST_F(StatisticsPrintTest, TwoCopiesAreTwoIdenticalPagesAndTheFontSettingStays) {
    settings.Printfont.lfHeight = -40;
    printed::print_copies(2);
    Print_Statistics(program.hKIVWnd);
    ASSERT_EQ(jobs().at(0).pages.size(), 2u);
    EXPECT_EQ(page_texts(0), page_texts(1));
    // The scaled height must not be written back to the settings, or the next print would scale it
    // once more.
    EXPECT_EQ(settings.Printfont.lfHeight, -40);
    // -40 for 119 pixels per inch is -101 at 300: "X" is 101 high, so row 2 is 202 below the top.
    const headless::DrawOp* title = printed::find_text(jobs()[0].pages[1], "Title:");
    ASSERT_NE(title, nullptr);
    // Read from the second page on purpose: scaling the first copy's -101 again would give about
    // -255 here.
    EXPECT_EQ(title->font.lfHeight, -101);
    EXPECT_EQ(title->y, printed::kOrigin10mm + 202);
}

TEST_F(StatisticsPrintTest, MarginsMoveTheOrigin) {
    settings.Printpage[MARGIN_LEFT] = 25;
    settings.Printpage[MARGIN_TOP] = 40;
    printed::print_copies(1);
    Print_Statistics(program.hKIVWnd);
    // The first text is the heading in row 0, which sits exactly on the margins' origin.
    const Text first = page_texts().at(0);
    EXPECT_EQ(first.x, 295); // 2480 × 25 / 210
    EXPECT_EQ(first.y, 472); // 3508 × 40 / 297
}

TEST_F(StatisticsPrintTest, CancelledPrintDialogPrintsNothing) {
    Print_Statistics(program.hKIVWnd); // unscripted: Cancel
    EXPECT_EQ(headless::print_dialogs().size(), 1u);
    EXPECT_TRUE(jobs().empty());
    // No context may stay open after Cancel.
    EXPECT_EQ(headless::open_printer_contexts(), 0);
}

TEST_F(StatisticsPrintTest, PrinterThatRefusesTheDocumentIsToldAndFreed) {
    headless::script_print_dialog([](headless::PrintChoice& c) {
        // The dialog itself is accepted, so a printer context exists by the time the document is
        // refused. That path has to free the context and restore the arrow cursor as well as
        // report the failure.
        c.refuse_documents = true;
        return true;
    });
    Print_Statistics(program.hKIVWnd);
    EXPECT_TRUE(jobs().empty());
    EXPECT_EQ(headless::open_printer_contexts(), 0);
    EXPECT_EQ(headless::cursor_shown(), IDC_ARROW);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "The document could not be printed.");
    EXPECT_EQ(headless::message_boxes()[0].caption, "OXA KIV 1");
    EXPECT_EQ(headless::message_boxes()[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(headless::beeps(), (std::vector<uint16_t>{MB_ICONEXCLAMATION}));
}

TEST_F(StatisticsPrintTest, QueueThatFailsTheDocumentLaterIsToldToo) {
    headless::script_print_dialog([](headless::PrintChoice&) { return true; });
    Print_Statistics(program.hKIVWnd);
    ASSERT_EQ(jobs().size(), 1u);
    // The print call has already returned without complaint; the message may appear only after the
    // queue reports the failure below.
    EXPECT_TRUE(headless::message_boxes().empty());
    // Its device aborts the job once the printer's queue has it.
    ASSERT_TRUE(headless::fail_queued_print("Statistics"));
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "The document could not be printed.");
    EXPECT_EQ(headless::message_boxes()[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(headless::beeps(), (std::vector<uint16_t>{MB_ICONEXCLAMATION}));
}

TEST_F(StatisticsPrintTest, SaveQuestionForUnsavedDataAndTheFileText) {
    // Covers each answer to the save question. Cancel, or a save that is itself cancelled, ends
    // the print before its dialog opens. While recording, the running notice takes the place of
    // the path even when the data so far were just saved.
    struct Case {
        const char* name;
        // An acq_state of 1 means recording and 2 means stopped.
        uint16_t not_saved, acq_state;
        bool named; // the recording has a file: Save writes it without asking
        int answer; // 0: no question expected
        bool printed;
        // The word "path" is a marker, because the real path depends on the test directory and is
        // only built inside the loop.
        const char* file_text; // "path": the recording's file
    } cases[] = {
        {"saved", 0, 2, true, 0, true, "path"},
        {"unsaved, Cancel", 1, 2, true, IDCANCEL, false, nullptr},
        {"unsaved, Yes, the save cancelled", 1, 2, false, IDYES, false, nullptr},
        {"unsaved, Yes, saved", 1, 2, true, IDYES, true, "path"},
        {"unsaved, No", 1, 2, true, IDNO, true, "Data are still not saved!"},
        {"recording, No", 1, 1, true, IDNO, true, "Data acquisition is still running!"},
        {"recording, Yes, saved so far", 1, 1, true, IDYES, true, "Data acquisition is still running!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the records of the previous case, so the counts of message boxes, print dialogs
        // and jobs below belong to this one alone.
        headless::reset();
        // Has to come before the file names are set, because SetUp writes its own CurPathName.
        SetUp();
        const std::string path = windir.path() + "/run.erl";
        // A file left by an earlier case would look like a save made by this one; removing a file
        // that is not there does no harm.
        std::filesystem::remove(path);
        if (c.named) {
            std::strcpy(files.CurFileName, "run.erl");
            std::snprintf(files.CurPathName, sizeof files.CurPathName, "%s", path.c_str());
        } else {
            std::strcpy(files.CurFileName, "NEW.ERL"); // a save asks for a name; unscripted, the dialog cancels
        }
        files.ErlNotSaved = c.not_saved;
        analyser.AcqState = uint8_t(c.acq_state);
        // The answer is queued before printing, since the question is asked inside
        // Print_Statistics.
        if (c.answer) headless::answer_message_boxes({c.answer});
        printed::print_copies(1);
        Print_Statistics(program.hKIVWnd);

        if (c.answer) {
            ASSERT_EQ(headless::message_boxes().size(), 1u);
            EXPECT_EQ(headless::message_boxes()[0].text, "Data are still not saved!\nSave now?");
            EXPECT_EQ(headless::message_boxes()[0].caption, "OXA KIV 1");
            EXPECT_EQ(headless::message_boxes()[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
        } else {
            EXPECT_TRUE(headless::message_boxes().empty());
        }
        EXPECT_EQ(headless::print_dialogs().size(), c.printed ? 1u : 0u);
        // The file appears only after Yes with a known name; No prints without writing it.
        EXPECT_EQ(std::filesystem::exists(path), c.answer == IDYES && c.named);
        ASSERT_EQ(jobs().size(), c.printed ? 1u : 0u);
        if (c.printed) {
            const std::string want = std::strcmp(c.file_text, "path") == 0 ? path : c.file_text;
            const headless::DrawOp* file = printed::find_text(jobs()[0].pages.at(0), want);
            ASSERT_NE(file, nullptr);
            // Whichever text is chosen, it stands in the "Filename:" row.
            EXPECT_EQ(file->y, row(5));
        }
    }
}

TEST_F(StatisticsPrintTest, FileViewerPrintsTheCommentItsCommentDialogEdits) {
    program.functsel = FUNC_FILEVIEWER;
    // A decoy in the viewer's own slot: the comment dialog and the report both use the analyser's
    // slot while the file viewer is selected.
    std::strcpy(program.Comments[FUNC_FILEVIEWER], "not this one");
    headless::script_dialog("COMMENTBOX", [](HWND hDlg) {
        headless::type(hDlg, 1020, "viewer note");
        headless::press(hDlg, IDOK);
    });
    user::dialog_box(program.hKIVWnd, "COMMENTBOX", COMMENT);
    ASSERT_STREQ(program.Comments[FUNC_ANALYSER], "viewer note");
    files.ErlNotSaved = 0; // saved since: no question before the print
    printed::print_copies(1);
    // Goes through Hardcopy, which for the file viewer has to lead to the statistics report, as
    // the job name confirms.
    Hardcopy(program.hKIVWnd);
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].name, "Statistics");
    const auto& page = jobs()[0].pages.at(0);
    ASSERT_NE(printed::find_text(page, "viewer note"), nullptr);
    EXPECT_EQ(printed::find_text(page, "viewer note")->y, row(20));
    EXPECT_EQ(printed::find_text(page, "not this one"), nullptr);
}

} // namespace
