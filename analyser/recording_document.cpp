// The recording's description as a kind of file: its names, its reading and writing, its report.
#include "analyser/recording_document.h"

#include "analyser/analyser.h"
#include "analyser/analyser_draw.h"
#include "analyser/analyser_state.h"
#include "analyser/erl_data.h"
#include "base/char_name.h"
#include "base/file_state.h"
#include "base/program.h"
#include "platform/gdi.h"

#include <cerrno>

namespace {

uint16_t reset_before_open(HWND hWnd) { return Reset_Analyser(hWnd, 0); }

// Every file reads as a recording: the header's fields, then the steps, as far as the file goes.
bool read_recording(std::FILE* file, int* read_error) {
    ByteSource next = [file, read_error]() {
        int b = std::fgetc(file);
        if (b == EOF && std::ferror(file) && !*read_error) *read_error = errno ? errno : EIO;
        return b;
    };
    Read_ErlHeaderFields(next);
    Read_ErlData(next);
    return true;
}

// A text with a byte that would end it early is refused: read back, the texts after it would be
// shifted into the wrong places.
bool write_recording(std::string& bytes, std::string* why) {
    const ErlHeader header = Current_ErlHeader();
    int field = 0;
    if (!Encode_ErlHeader(header, bytes, &field)) {
        *why = std::string("the ") + kErlFieldNames[field] + " holds " +
               Char_Name(uint8_t(Erl_TextFault(header.texts[field]))) + ", which the file cannot hold";
        return false;
    }
    Write_ErlData(bytes);
    return true;
}

std::string comment_refusal(const char* comment) {
    const int c = Erl_TextFault(comment);
    return c < 0 ? std::string() : Erl_TextRefusal(kErlComment, uint8_t(c));
}

bool recording_runs() { return analyser.AcqState == kAcqRunning; }

} // namespace

void Read_ErlData(const ByteSource& next) {
    Load_ErlData(next);
    analyser.AcqState = kAcqStopped;
    enable_buttons(false, false, true);
    if (gdi::HDC hdc = gdi::get_dc(program.hKIVWnd)) {
        Draw_TimeWindow(hdc);
        Draw_Timestep(hdc, analyser.CurStep, 1, 1);
        gdi::release_dc(program.hKIVWnd, hdc);
    }
    Show_GapMarks(program.hKIVWnd);
}

const DocumentKind kRecordingDocument = {
    .extension = ".ERL",
    .filter = {"Error/Level-Analyser-Data (*.erl)", "*.erl"},
    .default_name = "NEW.ERL",
    .takes_other_start_files = true,
    .unsaved = &files.ErlNotSaved,
    .save_question = "Current data are still not saved.\nSave now?",
    .not_this_kind = "Not an error and level file",
    .before_open = reset_before_open,
    .read = read_recording,
    .write = write_recording,
    .comment_refusal = comment_refusal,
    .goes_on_changing = recording_runs,
    .print = Print_Statistics,
};
