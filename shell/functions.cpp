// The function table's rows.
#include "shell/functions.h"

#include "analyser/analyser.h"
#include "document/file_commands.h"
#include "base/file_state.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chstatus_display.h"
#include "meters/level_peak.h"
#include "meters/level_rms.h"
#include "resources/kiv1_ids.h"
#include "shell/function_hooks.h"
#include "shell/shell.h"

#include <iterator>

namespace {

constexpr uint16_t kChStatusItems[] = {IDM_COMMENT, IDM_PRINT};
constexpr uint16_t kAnalyserItems[] = {IDM_OPEN, IDM_SAVE, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT, IDM_STATISTICS};
constexpr uint16_t kModifierItems[] = {IDM_SAVE, IDM_OPEN, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT};

const FunctionRow kFunctions[kFunctionCount] = {
    {
        .name = "No Operation",
        .menu_item = IDM_NOOP,
        .needs_unit = true,
        .link = {&TestImage, 18, false},
        .help_key = HC_NOOP_KEY,
        .help_menu = HC_NOOP_MENU,
        .facts = {FILE_NONE, FUNC_NONE},
        .paint = Mw_draw,
    },
    {
        .name = "RMS Level Meter",
        .menu_item = IDM_RMS,
        .needs_unit = true,
        .link = {&RmsImage, 14, false},
        .help_key = HC_RMS,
        .help_menu = HC_RMS,
        .watchdog = true,
        .facts = {FILE_NONE, FUNC_RMS},
        .paint = Paint_LevelRMS,
        .receive = Rec_LevelRMS,
        .demo = Demo_LevelRMS,
    },
    {
        .name = "Channel Status Display",
        .menu_item = IDM_CHSTATUS,
        .needs_unit = true,
        .link = {&ChStatusImage, 18, false},
        .file_items = kChStatusItems,
        .help_key = HC_CHSTATUS,
        .help_menu = HC_CHSTATUS,
        .watchdog = true,
        .facts = {FILE_NONE, FUNC_CHSTATUS},
        .paint = Paint_ChStatus,
        .receive = Rec_ChStatus,
        .demo = Demo_ChStatus,
        .hardcopy = {Table_ChStatus, [] { return ChStatus_PageRect(chdisp); }},
    },
    {
        .name = "Peak Level Meter",
        .menu_item = IDM_PEAK,
        .needs_unit = true,
        .link = {&PeakImage, 14, false},
        .help_key = HC_PEAK,
        .help_menu = HC_PEAK,
        .watchdog = true,
        .facts = {FILE_NONE, FUNC_PEAK},
        .paint = Paint_LevelPeak24,
        .receive = Rec_LevelPeak24,
        .demo = Demo_LevelPeak24,
    },
    {
        .name = "Error And Level Analyser",
        .menu_item = IDM_ANALYSER,
        .needs_unit = true,
        .link = {&AnalyserImage, 18, false},
        .file_items = kAnalyserItems,
        .help_key = HC_ANALYSER,
        .help_menu = HC_ANALYSER,
        .title_file = true,
        .unsaved = &files.ErlNotSaved,
        .watchdog = true,
        .facts = {FILE_ERL, FUNC_ANALYSER},
        .start = Start_Analyser,
        .stop = Stop_Analyser,
        .paint = Paint_Analyser,
        .receive = Rec_Analyser,
        .demo = Demo_Analyser,
        .control = Control_Analyser,
        .link_back = LinkBack_Analyser,
        .link_lost = LinkLost_Analyser,
        .print = Print_Statistics,
    },
    {
        .name = "Channel Status Modifier",
        .menu_item = IDM_MODIFIER,
        .needs_unit = true,
        .link = {&ModifierImage, 100, true},
        .file_items = kModifierItems,
        .help_key = HC_MODIFIER,
        .help_menu = HC_MODIFIER,
        .title_file = true,
        .unsaved = &files.CstNotSaved,
        .watchdog = true,
        .facts = {FILE_CST, FUNC_MODIFIER, true},
        .prepare = Init_ChModify,
        .stop = Stop_ChModify,
        .paint = Paint_ChModify,
        .receive = Rec_ChModify,
        .demo = Demo_ChModify,
        .mouse_move = Move_ChModify,
        .mouse_click = Click_ChModify,
        .hardcopy = {Table_ChModify, [] { return ChStatus_PageRect(cmdisp); }},
    },
    {
        .name = "Error And Level File-Viewer",
        .menu_item = IDM_FILEVIEWER,
        .needs_unit = false, // the port stays free for Hardware Setup
        .link = {&TestImage, 18, false},
        .file_items = kAnalyserItems,
        .help_key = HC_FILEVIEWER,
        .help_menu = HC_FILEVIEWER,
        .title_file = true,
        .unsaved = &files.ErlNotSaved,
        .facts = {FILE_ERL, FUNC_ANALYSER, true}, // the analyser's comment
        .start = Start_FileViewer,
        .stop = Stop_Analyser,
        .paint = Paint_Analyser,
        .control = Control_FileViewer,
        .print = Print_Statistics, // the report of the file shown
    },
};

} // namespace

const FunctionRow* function_row(uint16_t n) { return n < kFunctionCount ? &kFunctions[n] : nullptr; }

const FunctionRow* current_function() { return function_row(program.functsel); }

int function_of_start_file(FileKind kind) {
    for (uint16_t n = 0; n < kFunctionCount; ++n)
        if (kind != FILE_NONE && kFunctions[n].facts.start_file && kFunctions[n].facts.file == kind) return n;
    return -1;
}

int function_of_command(WPARAM command) {
    for (uint16_t n = 0; n < kFunctionCount; ++n)
        if (kFunctions[n].menu_item == command) return n;
    return -1;
}

FunctionLink function_link(uint16_t n) {
    const FunctionRow* row = function_row(n);
    return row ? row->link : kFunctions[FUNC_NONE].link;
}
