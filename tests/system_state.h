// Puts the headless platform and the state of every module back to program start, so that no test
// sees what another left behind.
#pragma once

#include "analyser/analyser.h"
#include "analyser/analyser_layout.h"
#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "base/file_state.h"
#include "base/page_scroll.h"
#include "base/program.h"
#include "base/settings.h"
#include "chstatus/chbits_window.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chmodify_raw.h"
#include "chstatus/chmodify_record.h"
#include "chstatus/chstatus.h"
#include "chstatus/chstatus_display.h"
#include "chstatus/chstatus_record.h"
#include "link/link.h"
#include "link/no_data.h"
#include "meters/level_peak.h"
#include "meters/level_rms.h"
#include "base/meter_display.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"

// Calls the reset functions of the platform, the shell and the modules one after another, so a
// fixture needs a single call in SetUp before it starts a window or sets any state. A module that
// gains global state needs its reset added here, or its values carry over into the next test of
// the same process.
inline void reset_system_state() {
    headless::reset();
    reset_shell_state();
    reset_program_state();
    reset_settings();
    reset_link_state();
    reset_no_data_state();
    reset_file_state();
    reset_analyser_state();
    reset_analyser_live();
    reset_analyser_display();
    // This structure is assigned a fresh value directly. It holds control handles such as
    // hStepBar, which would otherwise still name windows of an earlier test.
    analyser_controls = AnalyserControls{};
    reset_page_scroll();
    reset_meter_display();
    reset_level_rms();
    reset_level_peak();
    reset_chstatus_model();
    reset_chstatus_parser();
    reset_chstatus_display();
    reset_chmodify_state();
    reset_chmodify_parser();
    reset_chmodify_display();
    reset_chmodify_raw();
    reset_chbits_window();
}
