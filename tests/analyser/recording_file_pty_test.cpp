// A recording end to end: made against kivunit on a pty, saved, loaded in the file viewer, shown
// in the statistics dialog, and printed by kivtool with the same figures.
#include "analyser/analyser.h"
#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "document/file_commands.h"
#include "analyser/statistics_dialogs.h"
#include "analyser_pty.h"
#include "base/file_state.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/functions.h"
#include "tests/dialog_text.h"
#include "tests/link/test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace {

std::string kivtool_output(const std::string& args) {
    std::string out;
    if (std::FILE* p = popen((std::string(KIVTOOL_PATH) + " " + args + " 2>&1").c_str(), "r")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, p)) > 0;) out.append(chunk, n);
        pclose(p);
    }
    return out;
}

// "Label:   value" lines of kivtool info, by label.
std::map<std::string, std::string> info_fields(const std::string& out) {
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        size_t colon = line.find(':');
        size_t value = line.find_first_not_of(' ', colon + 1);
        if (colon == std::string::npos || value == std::string::npos) continue;
        size_t label = line.find_first_not_of(' ');
        fields[line.substr(label, colon + 1 - label)] = line.substr(value);
    }
    return fields;
}

class RecordingFile : public AnalyserPty {
protected:
    static std::string text_of(HWND hDlg, uint16_t id) { return dialog_item_text(hDlg, id); }

    // Saves the stopped recording as file, then opens it in the file viewer as the user would:
    // the analyser stopped, the viewer started, File Open.
    void save_and_open_in_viewer(const std::string& file) {
        headless::choose_file(file);
        ASSERT_EQ(FileSave(hwnd, 0), 1);
        EXPECT_EQ(files.ErlNotSaved, 0);
        ASSERT_EQ(Stop_Analyser(hwnd), 1);
        EndComm();
        program.functsel = FUNC_FILEVIEWER;
        Start_FileViewer(hwnd);
        headless::choose_file(file + ".ERL");
        FileOpen(hwnd);
        ASSERT_EQ(analyser.AcqState, 2);
    }
    // Loading accounts every entry: the statistics shown when the recording stopped, with the step
    // it stopped in, which is counted only when the next begins.
    static void expect_loaded_statistics(const AnalyserState& recorded) {
        const int last = recorded.CurStep;
        EXPECT_EQ(analyser.Term, last + 1);
        EXPECT_EQ(analyser.MaxLevelL, std::min(recorded.MaxLevelL, step_level_l(last)));
        EXPECT_EQ(analyser.MaxLevelR, std::min(recorded.MaxLevelR, step_level_r(last)));
        for (int bit = 0; bit < kErrorBits; ++bit)
            EXPECT_EQ(analyser.ErrCount[bit], recorded.ErrCount[bit] + ((step_flags(last) >> bit) & 1)) << bit;
    }
};

TEST_F(RecordingFile, SavedLoadedShownAndPrintedWithTheSameFigures) {
    const std::string script = win.path() + "/errors.txt";
    // Late enough after the boot that the recording has started also on a loaded machine.
    std::ofstream(script) << "5 error crc on\n"
                             "6.5 error crc off\n"
                             "7 error parity on\n"
                             "8 error parity off\n";
    start_recording({"--script", script, "--left", "sine:-10", "--right", "sine:-20"});
    ASSERT_FALSE(HasFatalFailure());
    // Until the script has ended and a step after it has begun.
    ASSERT_TRUE(headless::pump_until(
        [this] {
            size_t changes = 0;
            for (const linktest::Event& e : unit->timeline()) changes += e.at("ev") == "errors";
            return changes >= 4;
        },
        60000));
    const uint16_t after = uint16_t(analyser.CurStep + 1);
    ASSERT_TRUE(headless::pump_until([after] { return analyser.CurStep >= after; }, 30000));
    press(analyser_controls.hStopBtn);
    ASSERT_EQ(analyser.AcqState, 2);
    std::strcpy(analyser.Title, "Line check\r\nagainst the unit");
    std::strcpy(analyser.Source, "kivunit");

    // What the recording holds: the completed steps, and the step it stopped in.
    AnalyserState recorded = analyser;
    const int last = recorded.CurStep;
    ASSERT_NE(step_level_l(last), kNoStepData) << "the step it stopped in has data";
    ASSERT_GT(recorded.ErrCount[3] + recorded.ErrCount[2], 0) << "the script's errors were recorded";

    const std::string file = win.path() + "/unit";
    save_and_open_in_viewer(file);
    ASSERT_FALSE(HasFatalFailure());
    expect_loaded_statistics(recorded);
    EXPECT_EQ(std::memcmp(analyser.StepBuffer, recorded.StepBuffer, size_t(last + 1) * kStepEntryBytes), 0);
    EXPECT_STREQ(analyser.Title, recorded.Title);
    EXPECT_STREQ(analyser.DateTime, recorded.DateTime);
    EXPECT_STREQ(analyser.OverText, " 2");

    // The statistics dialog and kivtool info show the same figures.
    std::map<std::string, std::string> shown;
    headless::script_dialog("STATISTICSBOX", [&shown](HWND d) {
        shown["Term:"] = text_of(d, 1055);
        shown["Maximum Level Left / Right:"] = text_of(d, 1056) + " / " + text_of(d, 1067);
        const std::pair<const char*, uint16_t> counts[] = {{"No Lock:", 1060},  {"Biph. Error:", 1074}, {"Parity Error:", 1075},
                                                           {"CRC-Error:", 1058}, {"Not Valid:", 1059},   {"Over Left:", 1061},
                                                           {"Over Right:", 1068}};
        for (const auto& [label, id] : counts) shown[label] = text_of(d, id);
        shown["Date and Time:"] = text_of(d, 1051);
        shown["Source:"] = text_of(d, 1052);
        headless::press(d, IDCANCEL);
    });
    user::dialog_box(hwnd, "STATISTICSBOX", STATISTICS);
    ASSERT_EQ(shown.size(), 11u);
    std::map<std::string, std::string> printed = info_fields(kivtool_output("info " + file + ".ERL"));
    for (const auto& [label, value] : shown) EXPECT_EQ(printed[label], value) << label;
    EXPECT_EQ(printed["Title:"], "Line check");
}

// A unit whose clock runs 20 times as fast sends a record every 54 ms that carries 1.08 s: every
// twelfth record or so skips a second. The statistics shown when the recording stopped are still
// those of the saved file, but for the step it stopped in.
TEST_F(RecordingFile, AFastClockKeepsTheStatisticsOfTheSavedRecording) {
    start_recording({"--time-scale", "20", "--error", "crc"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(headless::pump_until([] { return analyser.CurStep >= 120; }, 60000));
    press(analyser_controls.hStopBtn);
    ASSERT_EQ(analyser.AcqState, 2);
    const AnalyserState recorded = analyser;
    int skipped = 0;
    for (int step = 1; step < recorded.CurStep; ++step) skipped += step_level_l(step) == kNoStepData;
    ASSERT_GT(skipped, 0) << "some seconds had no record";
    EXPECT_EQ(recorded.ErrCount[3], recorded.CurStep - skipped) << "every completed step with records";

    save_and_open_in_viewer(win.path() + "/fast");
    ASSERT_FALSE(HasFatalFailure());
    expect_loaded_statistics(recorded);
}

} // namespace
