// The resource tables of the measuring program.
#pragma once

#include "platform/resource.h"

// Declares the resource objects shared between the lookup tables and the files that define them. A
// const object at namespace scope has internal linkage by default, so a defining file must include
// this header to export it.
extern const res::MenuResource kiv1_main_menu;
extern const res::DialogResource kiv1_about_box;
extern const res::DialogResource kiv1_hw_setup;
extern const res::DialogResource kiv1_lm_setup;
extern const res::DialogResource kiv1_win_setup;
extern const res::DialogResource kiv1_page_box;
extern const res::DialogResource kiv1_procon_box;
extern const res::DialogResource kiv1_modify_box;
extern const res::DialogResource kiv1_value_box;
extern const res::DialogResource kiv1_comment_box;
extern const res::DialogResource kiv1_statistics_box;
extern const res::DialogResource kiv1_serial_ports;
extern const res::IconResource kiv1_dsp_icon;
