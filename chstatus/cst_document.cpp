// The channel status file's description as a kind of file: the comment and its 0 byte framing
// the body, the save question, the hardcopy of the output table.
#include "chstatus/cst_document.h"

#include "base/file_state.h"
#include "base/program.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chstatus_display.h"
#include "chstatus/cst_file.h"
#include "document/file_commands.h"
#include "document/printing.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kCommentPlace = 255;
// A channel status file has a few hundred bytes; what lies beyond kBodyMax is no part of one.
constexpr size_t kBodyMax = 64 * 1024;

// A file written on a system that ends its lines with CR LF reads as its LF twin.
std::string lf_lines(std::string body) {
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i)
        if (!(body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')) out += body[i];
    return out;
}

// The comment up to its 0 byte, the 0, then the rows. Nothing is taken unless the rows name a
// format: any other file would be written over by the next Save.
bool read_channel_status(std::FILE* f, int* read_error) {
    char comment[kCommentPlace + 1] = {};
    size_t n = 0;
    int b;
    while ((b = std::fgetc(f)) > 0)
        if (n < kCommentPlace) comment[n++] = char(b);
    std::string body;
    char chunk[4096];
    for (size_t got; body.size() < kBodyMax && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        body.append(chunk, got);
    if (std::ferror(f)) *read_error = errno ? errno : EIO;
    if (!Read_Cst(lf_lines(std::move(body)))) return false;
    std::memcpy(program.Comments[FUNC_MODIFIER], comment, sizeof comment);
    return true;
}

bool write_channel_status(std::string& bytes, std::string*) {
    const char* comment = program.Comments[FUNC_MODIFIER];
    bytes.assign(comment, strnlen(comment, kCommentPlace));
    bytes += '\0';
    Write_Cst(bytes);
    return true;
}

void print_output_table(HWND hWnd) { Print_Hardcopy(hWnd, {Table_ChModify, [] { return ChStatus_PageRect(cmdisp); }}); }

} // namespace

const DocumentKind kChannelStatusDocument = {
    .extension = ".CST",
    .filter = {"Channel-Status-Data (*.cst)", "*.cst"},
    .default_name = "NEW.CST",
    .takes_other_start_files = false,
    .unsaved = &files.CstNotSaved,
    .save_question = "Current output state is still not saved.\nSave now?",
    .not_this_kind = "Not a channel status file",
    .before_open = Stop_ChModify,
    .read = read_channel_status,
    .write = write_channel_status,
    .comment_refusal = nullptr,
    .goes_on_changing = nullptr,
    .print = print_output_table,
};

uint16_t Stop_ChModify(HWND hWnd) { return Save_Question(hWnd, kChannelStatusDocument); }
