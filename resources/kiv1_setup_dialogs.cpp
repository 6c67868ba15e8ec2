// The setup dialogs "HWSetup", "LMSetup" and "WINSETUP".
#include "resources/kiv1_resources.h"

#include <iterator>

#include "platform/user.h"
#include "resources/kiv1_ids.h"

namespace {

using res::ControlKind;
using res::DialogControl;
// Lays out three setup forms as constant control tables and publishes each with its name, title,
// size and font. The tables hold only the layout: edits and lists start empty and are filled at
// run time through the control ids. An id has to be unique only within its dialog; 1006, for
// example, is the port list in "HWSetup" and the hold time in "LMSetup".
constexpr uint16_t kStatic = IDC_STATIC;

// Port and download rate side by side, the test below them, the buttons in a column at the right.
constexpr DialogControl kHwSetupControls[] = {
    {ControlKind::LText, kStatic, "COM Port", 10, 8, 56, 8, 0},
    {ControlKind::DropDownList, IDC_PORT, "", 10, 18, 56, 60, res::CS_SORT | res::CS_TABSTOP},
    {ControlKind::LText, kStatic, "Baud Rate", 80, 8, 56, 8, 0},
    {ControlKind::DropDownList, IDC_BAUD, "", 80, 18, 56, 44, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_TEST, "Test selected configuration", 10, 42, 126, 14, res::CS_TABSTOP},
    {ControlKind::DefPushButton, IDOK, "OK", 150, 6, 44, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 150, 24, 44, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_HELP, "Help", 150, 42, 44, 14, res::CS_TABSTOP},
};

// One row per value: label, edit, and the small scroll bar used as arrows right beside the edit.
constexpr int16_t kLabelX = 8, kLabelCx = 112, kEditX = 122, kEditCx = 36, kArrowX = 158, kArrowCx = 9;
// Edit and scroll bar share this height and the same y, so they look like one field. They touch
// because kEditX + kEditCx = 122 + 36 = 158 = kArrowX; a change to the edit's width must move
// kArrowX too.
constexpr int16_t kRowCy = 12;
// Rows are 18 units apart (edits at 8, 26, 44, 62), except the last at 82, which is centred on a
// label of two lines at 80 and 89. The scroll bars have no tab stop, so Tab goes from edit to
// edit. Their ids have no fixed distance from the edits' ids: 1000 pairs with 1003, but 1006 with
// 1007.
constexpr DialogControl kLmSetupControls[] = {
    {ControlKind::LText, kStatic, "Maximum Level [dB]", kLabelX, 10, kLabelCx, 8, 0},
    {ControlKind::Edit, IDC_LMMAX, "", kEditX, 8, kEditCx, kRowCy, res::CS_TABSTOP},
    {ControlKind::VScrollBar, IDC_LMMAX_ARROWS, "", kArrowX, 8, kArrowCx, kRowCy, 0},
    {ControlKind::LText, kStatic, "Minimum Level [dB]", kLabelX, 28, kLabelCx, 8, 0},
    {ControlKind::Edit, IDC_LMMIN, "", kEditX, 26, kEditCx, kRowCy, res::CS_TABSTOP},
    {ControlKind::VScrollBar, IDC_LMMIN_ARROWS, "", kArrowX, 26, kArrowCx, kRowCy, 0},
    {ControlKind::LText, kStatic, "Warning Level [dB]", kLabelX, 46, kLabelCx, 8, 0},
    {ControlKind::Edit, IDC_LMWARN, "", kEditX, 44, kEditCx, kRowCy, res::CS_TABSTOP},
    {ControlKind::VScrollBar, IDC_LMWARN_ARROWS, "", kArrowX, 44, kArrowCx, kRowCy, 0},
    {ControlKind::LText, kStatic, "Peak Hold Time [s]", kLabelX, 64, kLabelCx, 8, 0},
    {ControlKind::Edit, IDC_LMHOLD, "", kEditX, 62, kEditCx, kRowCy, res::CS_TABSTOP},
    {ControlKind::VScrollBar, IDC_LMHOLD_ARROWS, "", kArrowX, 62, kArrowCx, kRowCy, 0},
    {ControlKind::LText, kStatic, "Count of full scale values ", kLabelX, 80, kLabelCx, 8, 0},
    {ControlKind::LText, kStatic, "for overflow detection", kLabelX, 89, kLabelCx, 8, 0},
    {ControlKind::Edit, IDC_LMCOUNT, "", kEditX, 82, kEditCx, kRowCy, res::CS_TABSTOP},
    {ControlKind::VScrollBar, IDC_LMCOUNT_ARROWS, "", kArrowX, 82, kArrowCx, kRowCy, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 180, 6, 44, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 180, 24, 44, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_HELP, "Help", 180, 42, 44, 14, res::CS_TABSTOP},
};

// The function's name, the two choices and the lock button under them; buttons at the right.
constexpr DialogControl kWinSetupControls[] = {
    {ControlKind::LText, kStatic, "Function:", 10, 8, 120, 8, 0},
    {ControlKind::ReadOnlyEdit, IDC_FUNCTION, "", 10, 18, 124, 12, 0},
    {ControlKind::RadioButton, IDC_AUTOMATIC, "Automatic", 10, 38, 80, 10, res::CS_GROUP | res::CS_TABSTOP},
    {ControlKind::RadioButton, IDC_LOCKED, "Locked", 10, 51, 80, 10, 0},
    {ControlKind::PushButton, IDC_LOCKNOW, "Lock to current position", 10, 66, 124, 14, res::CS_GROUP | res::CS_TABSTOP},
    {ControlKind::DefPushButton, IDOK, "OK", 148, 6, 44, 14, res::CS_GROUP | res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 148, 24, 44, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_HELP, "Help", 148, 42, 44, 14, res::CS_TABSTOP},
};

} // namespace

// A drop-down's height includes its opened list, so the port list may reach 18 + 60 = 78 in a
// dialog only 66 high and overlap the test button. Only the ports are sorted; the rates stay in
// the order they are added, since sorted as text 115200 would come before 9600.
const res::DialogResource kiv1_hw_setup = {
    "HWSetup", "Hardware Setup", 30, 30, 204, 66, "MS Sans Serif", 8, kHwSetupControls, std::size(kHwSetupControls)};
const res::DialogResource kiv1_lm_setup = {
    "LMSetup", "Level Meter Setup", 30, 30, 234, 106, "MS Sans Serif", 8, kLmSetupControls,
    std::size(kLmSetupControls)};
// The two choices are plain radio buttons, not automatic ones, so a click does not move the mark
// by itself; the dialog procedure has to set it. CS_GROUP on the lock button ends their group.
const res::DialogResource kiv1_win_setup = {
    "WINSETUP", "Default Window Position Setup", 30, 30, 202, 90, "MS Sans Serif", 8, kWinSetupControls,
    std::size(kWinSetupControls)};
