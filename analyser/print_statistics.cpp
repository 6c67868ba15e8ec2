// The statistics report: 24 lines of label and value, the title and the comment one row per
// text line, after the save question for unsaved data.
#include "analyser/analyser_state.h"
#include "document/file_commands.h"
#include "document/print_job.h"
#include "document/printing.h"
#include "analyser/recording_document.h"
#include "analyser/statistics_text.h"
#include "base/file_state.h"
#include "base/program.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Prints the recording's statistics as a two-column page. Print_Statistics first settles unsaved
// data, then hands statistics_page to Print_Copies. The page function has report build the lines
// from the shared recording, file and program state, measures the labels and draws line by line.
// As the lines are built only after the save question, the file name reflects what a save has left
// behind.
constexpr int kReportLines = 24;

struct ReportLine {
    const char* label;
    std::string value; // may hold several rows
};

// The table must fill all 24 places: one left out would have a null label, which statistics_page
// passes to strlen.
void report(ReportLine (&lines)[kReportLines]) {
    const AnalyserState& a = analyser;
    auto count = [&](int bit) { return std::to_string(a.ErrCount[bit]); };
    // The length is bounded by the array, so a text without a terminating zero is not read past
    // its end.
    auto text = [](const char* t, size_t max) { return std::string(t, strnlen(t, max)); };
    ReportLine all[kReportLines] = {
        {"OXA KIV-1 Audio Analyser - Error And Level Statistics", ""},
        {"", ""},
        {"Title:", text(a.Title, sizeof a.Title)},
        {"", ""},
        {"Source:", text(a.Source, sizeof a.Source)},
        {"Filename:", FileState_Text()},
        {"Date And Time:", text(a.DateTime, sizeof a.DateTime)},
        {"Term:", Term_Text(a.Term)},
        {"Maximum Level Left:", MaxLevel_Text(a.MaxLevelL)},
        {"Maximum Level Right:", MaxLevel_Text(a.MaxLevelR)},
        {"Overflows Left:", count(5)},
        {"Overflows Right:", count(6)},
        {"", ""},
        {"Incorrect Timesteps", ""},
        {"No Lock Error:", count(0)},
        {"Bi-Phase Coding Error:", count(1)},
        {"Parity Error:", count(2)},
        {"CRC Error:", count(3)},
        {"Validity Bit High:", count(4)},
        {"", ""},
        {"Comment:", text(program.Comments[FUNC_ANALYSER], sizeof program.Comments[FUNC_ANALYSER])},
        {"", ""},
        {"", ""},
        {"Sign:", "................."},
    };
    std::move(std::begin(all), std::end(all), std::begin(lines));
}

void statistics_page(gdi::HDC hDC, PrintSheet& sheet) {
    ReportLine lines[kReportLines];
    report(lines);
    // The label column is as wide as the widest label below the heading.
    int16_t LW = 0;
    // Starts at 1 because the heading has no value beside it and its width would push the value
    // column to the right.
    for (int i = 1; i < kReportLines; ++i)
        LW = std::max(LW, gdi::get_text_extent(hDC, lines[i].label, int(std::strlen(lines[i].label))).cx);
    const int16_t x = int16_t(LW + sheet.L);
    int row = 0;
    for (const ReportLine& line : lines) {
        gdi::text_out(hDC, 0, int16_t(row * sheet.L), line.label, int(std::strlen(line.label)));
        // The row advances by what the call returns, not by the line's index: a title at row 2
        // that returns 3 puts the next line at row 5, so long texts move the rest down.
        row += Print_TextRows(hDC, sheet, x, row, line.value.c_str(), line.value.size());
    }
}

} // namespace

void Print_Statistics(HWND hWnd) {
    // Asked whatever SafeMode says: a report of unsaved data names no file.
    if (files.ErlNotSaved) {
        const int answer = user::message_box(hWnd, "Data are still not saved!\nSave now?", kProgramCaption,
                                             MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        // A save that returns 0 ends the command like Cancel. After No the flag stays set, and the
        // report goes on to print with the unsaved notice in place of a path.
        if (answer == IDYES && FileSave(hWnd, 0) == 0) return;
    }
    Print_Copies(hWnd, "Statistics", statistics_page);
}
