// The function table's rows.
#include "shell/functions.h"

#include "analyser/analyser.h"
#include "analyser/analyser_keys.h"
#include "analyser/recording_document.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chstatus_display.h"
#include "chstatus/cst_document.h"
#include "meters/level_peak.h"
#include "meters/level_rms.h"
#include "resources/kiv1_ids.h"
#include "shell/function_hooks.h"
#include "shell/shell.h"

#include <iterator>

namespace {

// The item lists need static storage, since a row keeps only a span over its list, not a copy.
constexpr uint16_t kChStatusItems[] = {IDM_COMMENT, IDM_PRINT};
// Shared by the analyser and the file viewer, so a change here alters the File menu of both.
constexpr uint16_t kAnalyserItems[] = {IDM_OPEN, IDM_SAVE, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT, IDM_STATISTICS};
constexpr uint16_t kModifierItems[] = {IDM_SAVE, IDM_OPEN, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT};

// A row's position is its function value: function_row indexes with it and both searches return
// it, so the rows must keep the order of the FUNC_ values. Members that a row leaves out become
// null, false or empty, and an entry point must be tested before it is called. The value inside
// facts need not be the row's own: the file viewer is row 6 but names FUNC_ANALYSER and shares the
// recording document with row 4.
const FunctionRow kFunctions[kFunctionCount] = {
    {
        .name = "No Operation",
        .menu_item = IDM_NOOP,
        .needs_unit = true,
        .link = {&TestImage, 18, false},
        .help_key = HC_NOOP_KEY,
        .help_menu = HC_NOOP_MENU,
        .facts = {nullptr, FUNC_NONE},
        .paint = Mw_draw,
    },
    {
        .name = "RMS Level Meter",
        .menu_item = IDM_RMS,
        .needs_unit = true,
        .link = {&RmsImage, 14, false, 56},
        .help_key = HC_RMS,
        .help_menu = HC_RMS,
        .watchdog = true,
        .facts = {nullptr, FUNC_RMS},
        .paint = Paint_LevelRMS,
        .receive = Rec_LevelRMS,
        .demo = Demo_LevelRMS,
    },
    {
        .name = "Channel Status Display",
        .menu_item = IDM_CHSTATUS,
        .needs_unit = true,
        .link = {&ChStatusImage, 18, false, 423},
        .file_items = kChStatusItems,
        .help_key = HC_CHSTATUS,
        .help_menu = HC_CHSTATUS,
        .watchdog = true,
        .facts = {nullptr, FUNC_CHSTATUS},
        .paint = Paint_ChStatus,
        .receive = Rec_ChStatus,
        .demo = Demo_ChStatus,
        .hardcopy = {Table_ChStatus, [] { return ChStatus_PageRect(chdisp); }},
    },
    {
        .name = "Peak Level Meter",
        .menu_item = IDM_PEAK,
        .needs_unit = true,
        .link = {&PeakImage, 14, false, 56},
        .help_key = HC_PEAK,
        .help_menu = HC_PEAK,
        .watchdog = true,
        .facts = {nullptr, FUNC_PEAK},
        .paint = Paint_LevelPeak24,
        .receive = Rec_LevelPeak24,
        .demo = Demo_LevelPeak24,
    },
    {
        .name = "Error And Level Analyser",
        .menu_item = IDM_ANALYSER,
        .needs_unit = true,
        .link = kAnalyserLink,
        .file_items = kAnalyserItems,
        .help_key = HC_ANALYSER,
        .help_menu = HC_ANALYSER,
        .watchdog = true,
        .facts = {&kRecordingDocument, FUNC_ANALYSER},
        .start = Start_Analyser,
        .stop = Stop_Analyser,
        .paint = Paint_Analyser,
        .receive = Rec_Analyser,
        .demo = Demo_Analyser,
        .control = Control_Analyser,
        .key = Key_Analyser,
        .link_back = LinkBack_Analyser,
        .link_lost = LinkLost_Analyser,
    },
    {
        .name = "Channel Status Modifier",
        .menu_item = IDM_MODIFIER,
        .needs_unit = true,
        .link = {&ModifierImage, 100, true, 206},
        .file_items = kModifierItems,
        .help_key = HC_MODIFIER,
        .help_menu = HC_MODIFIER,
        .watchdog = true,
        .facts = {&kChannelStatusDocument, FUNC_MODIFIER, true},
        .prepare = Init_ChModify,
        .stop = Stop_ChModify,
        .paint = Paint_ChModify,
        .receive = Rec_ChModify,
        .demo = Demo_ChModify,
        .mouse_move = Move_ChModify,
        .mouse_click = Click_ChModify,
    },
    {
        .name = "Error And Level File-Viewer",
        .menu_item = IDM_FILEVIEWER,
        .needs_unit = false, // the port stays free for Hardware Setup
        .link = {&TestImage, 18, false},
        .file_items = kAnalyserItems,
        .help_key = HC_FILEVIEWER,
        .help_menu = HC_FILEVIEWER,
        .facts = {&kRecordingDocument, FUNC_ANALYSER, true}, // the analyser's comment
        .start = Start_FileViewer,
        .stop = Stop_Analyser,
        .paint = Paint_Analyser,
        .control = Control_FileViewer,
        .key = Key_Analyser,
    },
};

} // namespace

// n is unsigned, so the upper bound is the only check needed: 6 gives the file viewer's row, 7
// gives nullptr, and a -1 cast to uint16_t becomes 65535 and gives nullptr too.
const FunctionRow* function_row(uint16_t n) { return n < kFunctionCount ? &kFunctions[n] : nullptr; }

// Looks functsel up on every call; a pointer kept across SelectFunction may still describe the
// previous function.
const FunctionRow* current_function() { return function_row(program.functsel); }

// An extension match returns at once and so wins over a fallback noted in an earlier row. The
// analyser's row does not set start_file, so a recording resolves to the file viewer, 6, and not
// to 4.
int function_of_start_file(const std::string& path) {
    // Without this test an empty path could fall through to the document that takes other start
    // files.
    if (path.empty()) return -1;
    int other = -1;
    for (uint16_t n = 0; n < kFunctionCount; ++n) {
        const FunctionFacts& f = kFunctions[n].facts;
        if (!f.start_file || !f.document) continue;
        if (Has_KindExtension(*f.document, path)) return n;
        // The first such row is kept, but the loop goes on, as a later row may still match the
        // extension.
        if (f.document->takes_other_start_files && other < 0) other = n;
    }
    return other;
}

// The result is an int so that -1 stays distinct from every row; command() tests for it before
// narrowing to uint16_t and otherwise goes on to its own switch.
int function_of_command(WPARAM command) {
    for (uint16_t n = 0; n < kFunctionCount; ++n)
        if (kFunctions[n].menu_item == command) return n;
    return -1;
}

// Returns a copy, and a usable link for any n, so callers such as the Hardware Setup test need no
// null check.
FunctionLink function_link(uint16_t n) {
    const FunctionRow* row = function_row(n);
    return row ? row->link : kFunctions[FUNC_NONE].link;
}
