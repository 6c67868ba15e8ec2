// The resource table of the platform tests: a menu, a dialog with one control of each kind the
// tests drive, and a dialog with only an OK button.
#include "tests/platform/test_resources.h"

#include "platform/resource.h"
#include "platform/user.h"

#include <cstring>
#include <iterator>

namespace {

using namespace test_res;
using res::ControlKind;
using res::MenuKind;

// A flat list: Popup opens a submenu and the entries up to the matching EndPopup belong to it.
// Save starts greyed and Option checked, which gives the tests both states to begin from.
constexpr res::MenuEntry kMenu[] = {
    {MenuKind::Popup, 0, "&File", 0},
    {MenuKind::Item, CMD_OPEN, "&Open...", 0},
    {MenuKind::Item, CMD_SAVE, "&Save", MF_GRAYED},
    {MenuKind::Separator, 0, nullptr, 0},
    {MenuKind::Item, CMD_OPTION, "&Option", MF_CHECKED},
    {MenuKind::EndPopup, 0, nullptr, 0},
};
constexpr res::MenuResource kTestMenu = {"TestMenu", kMenu, std::size(kMenu)};

// In order: kind, identifier, text, x, y, width, height and styles. CS_GROUP opens a radio group
// that runs to the next CS_GROUP, so One, Two and Three exclude each other while "Other group"
// stands apart. Moving a button across that line changes which ones are cleared together.
constexpr res::DialogControl kFieldsControls[] = {
    {ControlKind::LText, 0xFFFF, "Value", 4, 4, 40, 8, 0},
    {ControlKind::Edit, ID_EDIT, "", 4, 14, 40, 12, res::CS_TABSTOP},
    {ControlKind::ReadOnlyEdit, ID_READONLY, "fixed", 50, 14, 40, 12, 0},
    {ControlKind::ListBox, ID_SORTED, "", 4, 30, 60, 40, res::CS_SORT},
    {ControlKind::DropDownList, ID_DROPDOWN, "", 70, 30, 60, 40, 0},
    {ControlKind::AutoRadioButton, ID_RADIO1, "One", 4, 74, 40, 10, res::CS_GROUP},
    {ControlKind::AutoRadioButton, ID_RADIO2, "Two", 4, 84, 40, 10, 0},
    {ControlKind::AutoRadioButton, ID_RADIO3, "Three", 4, 94, 40, 10, 0},
    {ControlKind::AutoRadioButton, ID_RADIO4, "Other group", 50, 74, 40, 10, res::CS_GROUP},
    {ControlKind::AutoCheckBox, ID_CHECK, "Check", 50, 84, 40, 10, 0},
    {ControlKind::PushButton, ID_DISABLED, "Locked", 50, 94, 40, 14, res::CS_DISABLED},
    {ControlKind::VScrollBar, ID_ARROWS, "", 46, 14, 8, 12, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 20, 110, 40, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 70, 110, 40, 14, res::CS_TABSTOP},
};
// The controls have to fit in 160 by 130: the lowest edge is 110 + 14 = 124 and the rightmost 70 +
// 60 = 130.
constexpr res::DialogResource kFields = {"Fields", "Fields", 10, 20, 160, 130, "MS Sans Serif", 8,
                                         kFieldsControls, std::size(kFieldsControls)};

constexpr res::DialogControl kOkOnlyControls[] = {
    {ControlKind::DefPushButton, IDOK, "OK", 10, 10, 40, 14, res::CS_TABSTOP},
};
constexpr res::DialogResource kOkOnly = {"OkOnly", "Ok only", 0, 0, 60, 34, "MS Sans Serif", 8,
                                         kOkOnlyControls, std::size(kOkOnlyControls)};

// The array is taken by reference so that its length is deduced and a new entry needs no count.
// Names must match exactly, including case. A null or unknown name gives null, and a found entry
// is static data that the caller must not free.
template <typename T, size_t N> const T* find(const T* const (&table)[N], const char* name) {
    if (!name) return nullptr;
    for (const T* entry : table)
        if (std::strcmp(entry->name, name) == 0) return entry;
    return nullptr;
}
// Only resources listed in these two tables can be found; one that is defined above but not
// entered here stays invisible.
const res::MenuResource* const kMenus[] = {&kTestMenu};
const res::DialogResource* const kDialogs[] = {&kFields, &kOkOnly};

} // namespace

// These three define the lookups that platform/resource.h declares, so the platform code in the
// test program gets these tables.
const res::MenuResource* res::find_menu(const char* name) { return find(kMenus, name); }
const res::DialogResource* res::find_dialog(const char* name) { return find(kDialogs, name); }
// There are no icons in this table, so callers get null for any name.
const res::IconResource* res::find_icon(const char*) { return nullptr; }
