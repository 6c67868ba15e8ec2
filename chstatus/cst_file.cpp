// The body of a channel status file, written from and read into the modifier's output state.
#include "chstatus/cst_file.h"

#include "base/file_state.h"
#include "base/program.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chmodify_raw.h"
#include "chstatus/cst_format.h"
#include "resources/kiv1_ids.h"

void Write_Cst(std::string& out) { Cst_Write(OutState, out); }

bool Read_Cst(std::string_view body) {
    if (!Cst_Read(OutState, body)) return false;
    files.CstNotSaved = 0;
    reset_chmodify_raw(); // the file's state is sent as it reads, without earlier edits by hand
    ChModify_Redraw(program.hKIVWnd);
    return true;
}
