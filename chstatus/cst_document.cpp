// The channel status file's description as a kind of file: the comment and its 0 byte framing
// the body, the save question, the hardcopy of the output table.
#include "chstatus/cst_document.h"

#include "base/file_state.h"
#include "base/program.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chstatus_display.h"
#include "chstatus/cst_file.h"
#include "chstatus/cst_file_read.h"
#include "document/file_commands.h"
#include "document/printing.h"

#include <cerrno>
#include <cstring>

namespace {

// The comment up to its 0 byte, the 0, then the rows. Nothing is taken unless the rows name a
// format: any other file would be written over by the next Save.
bool read_channel_status(std::FILE* f, int* read_error) {
    const CstFileRead file = Cst_ReadFile(f);
    if (file.error) *read_error = file.error;
    if (!Read_Cst(file.body)) return false;
    char* comment = program.Comments[FUNC_MODIFIER];
    std::memcpy(comment, file.comment.data(), file.comment.size());
    comment[file.comment.size()] = '\0';
    return true;
}

bool write_channel_status(std::string& bytes, std::string*) {
    const char* comment = program.Comments[FUNC_MODIFIER];
    bytes.assign(comment, strnlen(comment, kCstCommentPlace));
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
