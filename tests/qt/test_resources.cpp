// The resource tables of the Qt platform tests: one menu, one dialog with every kind of control.
#include "platform/resource.h"
#include "platform/user.h"

#include <cstring>
#include <iterator>

namespace {

using res::ControlKind;
using res::MenuKind;

// A flat list in display order: Popup opens a submenu and the next EndPopup closes it, so the two
// must balance. Items carry the command ID and their initial state; the separator has neither ID
// nor text.
constexpr res::MenuEntry kMenu[] = {
    {MenuKind::Popup, 0, "&File", 0},
    {MenuKind::Item, 100, "&Open...", MF_GRAYED},
    {MenuKind::Item, 101, "&Checked", MF_CHECKED},
    {MenuKind::Separator, 0, nullptr, 0},
    {MenuKind::Item, 102, "E&xit", 0},
    {MenuKind::EndPopup, 0, nullptr, 0},
    {MenuKind::Popup, 0, "&Help", 0},
    {MenuKind::Item, 200, "&About...", 0},
    {MenuKind::EndPopup, 0, nullptr, 0},
};
constexpr res::MenuResource kMenuRes = {"TestMenu", kMenu, std::size(kMenu)};

// Each row holds kind, ID, text, position, size and style. 0xFFFF marks controls that are not
// addressed by ID. CS_GROUP starts a radio group, so Alpha and Beta belong together and Manual
// starts another. For the icon the text is a resource name and must match kIcon.
constexpr res::DialogControl kControls[] = {
    {ControlKind::LText, 0xFFFF, "&Name:", 5, 5, 40, 8, 0},
    {ControlKind::Edit, 1000, "", 50, 4, 60, 12, res::CS_TABSTOP},
    {ControlKind::ListBox, 1001, "", 5, 20, 60, 40, res::CS_SORT},
    {ControlKind::DropDownList, 1002, "", 70, 20, 60, 50, res::CS_SORT},
    {ControlKind::AutoRadioButton, 1003, "Alpha", 5, 65, 40, 10, res::CS_GROUP},
    {ControlKind::AutoRadioButton, 1004, "Beta", 5, 76, 40, 10, 0},
    {ControlKind::RadioButton, 1005, "Manual", 50, 65, 40, 10, res::CS_GROUP},
    {ControlKind::CheckBox, 1006, "Checked by code", 50, 76, 60, 10, 0},
    {ControlKind::AutoCheckBox, 1007, "Toggles", 50, 87, 60, 10, 0},
    {ControlKind::VScrollBar, 1008, "", 112, 4, 9, 14, 0},
    {ControlKind::MultiLineEdit, 1009, "", 5, 100, 100, 18, 0},
    {ControlKind::ReadOnlyEdit, 1011, "fixed", 135, 65, 50, 12, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 150, 5, 40, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 150, 22, 40, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, 1010, "Help", 150, 39, 40, 14, res::CS_DISABLED},
    {ControlKind::GroupBox, 0xFFFF, "Group", 2, 60, 100, 38, 0},
    {ControlKind::CText, 0xFFFF, "Centred", 135, 82, 50, 8, 0},
    {ControlKind::Icon, 0xFFFF, "TESTICON", 175, 90, 18, 20, 0},
};
// The first string is the key for find_dialog, the second the caption. The controls must fit into
// 200 by 120: the lowest ends at 100 + 18 = 118, the rightmost icon at 175 + 18 = 193.
constexpr res::DialogResource kDialog = {
    "TestDlg", "Test Dialog", 10, 10, 200, 120, "MS Sans Serif", 8, kControls, std::size(kControls)};

// A single button with a margin of 10 on each side: 10 + 40 + 10 = 60 wide and 10 + 14 + 10 = 34
// high, the size given in kSmall.
constexpr res::DialogControl kSmallControls[] = {
    {ControlKind::DefPushButton, IDOK, "OK", 10, 10, 40, 14, 0},
};
// No Cancel button: Escape and the frame's close still send IDCANCEL.
constexpr res::DialogResource kSmall = {
    "Small", "Small", 0, 0, 60, 34, "MS Sans Serif", 8, kSmallControls, std::size(kSmallControls)};

// A list that tells its selections and a second one hidden until the procedure shows it.
constexpr res::DialogControl kListControls[] = {
    {ControlKind::ListBox, 1001, "", 5, 5, 60, 40, res::CS_SORT | res::CS_TABSTOP},
    {ControlKind::ListBox, 1002, "", 70, 5, 60, 40, res::CS_SORT | res::CS_HIDDEN},
    {ControlKind::DefPushButton, IDOK, "OK", 140, 5, 40, 14, 0},
};
// IDs 1001 and 1002 also occur in kControls, which is no clash, since an ID only has to be unique
// within its dialog.
constexpr res::DialogResource kLists = {
    "Lists", "Lists", 0, 0, 190, 50, "MS Sans Serif", 8, kListControls, std::size(kListControls)};

// XPM data: the header announces 4 by 4 pixels, 2 colours and 1 character per pixel, so two colour
// lines and four rows must follow. The result is a red 2 by 2 square in a black frame.
const char* const kIconXpm[] = {
    "4 4 2 1", ". c #000000", "r c #FF0000", "....", ".rr.", ".rr.", "....",
};
constexpr res::IconResource kIcon = {"TESTICON", kIconXpm};

} // namespace

// The name is tested first because strcmp must not be given null. Null or an unknown name gives
// null, and case matters. The result points to static data and is not to be freed.
const res::MenuResource* res::find_menu(const char* name) {
    return name && std::strcmp(name, kMenuRes.name) == 0 ? &kMenuRes : nullptr;
}
// A new dialog table needs its own line here, or its name will not be found.
const res::DialogResource* res::find_dialog(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, kDialog.name) == 0) return &kDialog;
    if (std::strcmp(name, kSmall.name) == 0) return &kSmall;
    if (std::strcmp(name, kLists.name) == 0) return &kLists;
    return nullptr;
}
const res::IconResource* res::find_icon(const char* name) {
    return name && std::strcmp(name, kIcon.name) == 0 ? &kIcon : nullptr;
}
