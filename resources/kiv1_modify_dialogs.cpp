// The dialogs of the channel status modifier: "ProConBox", "ModifyBox" and "ValueBox".
#include "resources/kiv1_resources.h"

#include <iterator>

#include "platform/user.h"
#include "resources/kiv1_ids.h"

namespace {

using res::ControlKind;
using res::DialogControl;
// Describes three modal forms as constant tables: a control array gives kind, id, text, position,
// size and style flags, and a dialog record adds name, title, outer size and font. Controls refer
// to their dialog procedure only through their ids. ModifyBox and ValueBox use the same ids for
// the title, the "both channels" box and the "current input" button, so code handling those can
// serve either one.
constexpr uint16_t kStatic = IDC_STATIC;

// CS_GROUP on "Consumer" opens the radio group and CS_GROUP on OK ends it. "Professional" must
// stay between them without the flag, since automatic radio buttons clear only the others in their
// own group.
constexpr DialogControl kProConControls[] = {
    {ControlKind::GroupBox, kStatic, "Channel use", 10, 5, 70, 55, 0},
    {ControlKind::AutoRadioButton, IDC_CM_CONSUMER, "Consumer", 20, 20, 55, 10, res::CS_GROUP | res::CS_TABSTOP},
    {ControlKind::AutoRadioButton, IDC_CM_PROFESSIONAL, "Professional", 20, 40, 50, 10, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 95, 10, 50, 14, res::CS_GROUP | res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 95, 30, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_HELP, "Help", 95, 50, 50, 14, res::CS_TABSTOP},
};

// The item list and, for the AUX bits, the word length list beside it (shown by the procedure).
constexpr DialogControl kModifyControls[] = {
    {ControlKind::LText, kStatic, "Item:", 10, 10, 40, 8, 0},
    {ControlKind::AutoCheckBox, IDC_CM_BOTH, "Use for both channels", 55, 10, 80, 10, res::CS_TABSTOP},
    {ControlKind::ReadOnlyEdit, IDC_CM_TITLE, "", 10, 25, 125, 13, 0},
    {ControlKind::PushButton, IDC_CM_CURRENT, "Set to current input state", 10, 50, 125, 15, res::CS_TABSTOP},
    {ControlKind::ListBox, IDC_CM_ITEMS, "", 10, 75, 124, 45, res::CS_SORT | res::CS_TABSTOP},
    {ControlKind::ListBox, IDC_CM_WORDLENGTH, "", 151, 75, 58, 45, res::CS_SORT | res::CS_TABSTOP | res::CS_HIDDEN},
    {ControlKind::DefPushButton, IDOK, "OK", 160, 10, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 160, 30, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_HELP, "Help", 160, 50, 50, 14, res::CS_TABSTOP},
};

// The value is typed into the one editable field; the title and the format beside it are read-only
// and have no tab stop, so the Tab key passes them by. Both fields keep ids so that their text can
// be set at run time.
constexpr DialogControl kValueControls[] = {
    {ControlKind::LText, kStatic, "Item:", 10, 10, 38, 8, 0},
    {ControlKind::AutoCheckBox, IDC_CM_BOTH, "Use for both channels", 50, 10, 80, 10, res::CS_TABSTOP},
    {ControlKind::ReadOnlyEdit, IDC_CM_TITLE, "", 10, 25, 120, 13, 0},
    {ControlKind::PushButton, IDC_CM_CURRENT, "Set to current input state", 10, 50, 120, 15, res::CS_TABSTOP},
    {ControlKind::AutoCheckBox, IDC_CM_RELIABLE, "Reliability flag set", 10, 75, 70, 10, res::CS_TABSTOP},
    {ControlKind::LText, kStatic, "Value:", 10, 97, 24, 8, 0},
    {ControlKind::Edit, IDC_CM_VALUE, "", 35, 95, 50, 13, res::CS_TABSTOP},
    {ControlKind::LText, kStatic, "Format:", 110, 97, 28, 8, 0},
    {ControlKind::ReadOnlyEdit, IDC_CM_FORMAT, "", 140, 95, 50, 12, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 145, 10, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 145, 30, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_HELP, "Help", 145, 50, 50, 14, res::CS_TABSTOP},
};

} // namespace

// Width 152 leaves 7 units right of the buttons, which end at 95 + 50 = 145.
const res::DialogResource kiv1_procon_box = {
    "ProConBox", "Output Channel Use Modification", 30, 30, 152, 74, "MS Sans Serif", 8, kProConControls,
    std::size(kProConControls)};
// The width of 224 also covers the hidden word length list, which ends at 151 + 58 = 209, so
// showing it needs no resizing.
const res::DialogResource kiv1_modify_box = {
    "ModifyBox", "Output Channel Status Modification", 30, 30, 224, 134, "MS Sans Serif", 8, kModifyControls,
    std::size(kModifyControls)};
// The lowest control ends at 95 + 13 = 108 of the 119 units of height.
const res::DialogResource kiv1_value_box = {
    "ValueBox", "Output Channel Status Modification", 30, 30, 208, 119, "MS Sans Serif", 8, kValueControls,
    std::size(kValueControls)};
