// The resource table of the test program: its menu "MainMenu", its dialogs "LMSetup", "HWSetup" and
// "AboutBox", and its icon "IDI_KIV" (the measuring program's picture).
#include "platform/resource.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "resources/kiv1_resources.h"

#include <cstring>
#include <iterator>

namespace {

using res::ControlKind;
using res::DialogControl;
using res::MenuEntry;
using res::MenuKind;

// Supplies a smaller program with its own menu, dialogs and icon, and defines the same three
// res::find functions as the measuring program's tables, so a program can link only one of these
// files. The tables are private to this file and reached only through those functions. Resource
// names and control ids match the measuring program's where both have the item, which lets the
// same ids be used with either layout.
constexpr MenuEntry popup(const char* text) { return {MenuKind::Popup, 0, text, 0}; }
// Takes no state argument, unlike the measuring program's helper, because no item here starts
// grayed.
constexpr MenuEntry item(uint16_t command, const char* text) { return {MenuKind::Item, command, text, MF_ENABLED}; }
constexpr MenuEntry separator() { return {MenuKind::Separator, 0, nullptr, 0}; }
constexpr MenuEntry end() { return {MenuKind::EndPopup, 0, nullptr, 0}; }

// Every item enabled, none checked at load.
constexpr MenuEntry kMainMenu[] = {
    popup("&File"),
    item(IDM_EXIT, "E&xit"),
    end(),
    popup("F&unction"),
    item(IDM_PEAK, "&Peak Level Meter (16 Bit)"),
    separator(),
    item(IDM_NOOP, "&No Operation"),
    end(),
    popup("&Options"),
    item(IDM_IGNERR, "Ignore Receive &Errors"),
    separator(),
    item(IDM_LMSETUP, "&Level Meter Setup ..."),
    item(IDM_HWSETUP, "&Hardware Setup ..."),
    item(IDM_FONTS, "&Fonts..."),
    end(),
    popup("&Help"),
    item(IDM_ABOUT, "&About..."),
    end(),
};
const res::MenuResource kMenu = {"MainMenu", kMainMenu, std::size(kMainMenu)};

// One row per value: label, edit, and the small scroll bar used as arrows right beside the edit.
constexpr int16_t kLabelX = 8, kLabelCx = 112, kEditX = 122, kEditCx = 36, kArrowX = 158, kArrowCx = 9;
// The edit ends at 122 + 36 = 158, exactly where the scroll bar starts, so kEditCx and kArrowX
// must change together.
constexpr int16_t kRowCy = 12;
// There is no row for the peak hold time and no Help button here, so code shared with the larger
// "LMSetup" must not count on IDC_LMHOLD or IDC_HELP being present. The count row therefore sits
// at 64 instead of 82.
constexpr DialogControl kLmSetupControls[] = {
    {ControlKind::LText, IDC_STATIC, "Maximum Level", kLabelX, 10, kLabelCx, 8, 0},
    {ControlKind::Edit, IDC_LMMAX, "", kEditX, 8, kEditCx, kRowCy, res::CS_TABSTOP},
    {ControlKind::VScrollBar, IDC_LMMAX_ARROWS, "", kArrowX, 8, kArrowCx, kRowCy, 0},
    {ControlKind::LText, IDC_STATIC, "Minimum Level", kLabelX, 28, kLabelCx, 8, 0},
    {ControlKind::Edit, IDC_LMMIN, "", kEditX, 26, kEditCx, kRowCy, res::CS_TABSTOP},
    {ControlKind::VScrollBar, IDC_LMMIN_ARROWS, "", kArrowX, 26, kArrowCx, kRowCy, 0},
    {ControlKind::LText, IDC_STATIC, "Warning Level", kLabelX, 46, kLabelCx, 8, 0},
    {ControlKind::Edit, IDC_LMWARN, "", kEditX, 44, kEditCx, kRowCy, res::CS_TABSTOP},
    {ControlKind::VScrollBar, IDC_LMWARN_ARROWS, "", kArrowX, 44, kArrowCx, kRowCy, 0},
    {ControlKind::LText, IDC_STATIC, "Count of full scale values ", kLabelX, 62, kLabelCx, 8, 0},
    {ControlKind::LText, IDC_STATIC, "for overflow detection", kLabelX, 71, kLabelCx, 8, 0},
    {ControlKind::Edit, IDC_LMCOUNT, "", kEditX, 64, kEditCx, kRowCy, res::CS_TABSTOP},
    {ControlKind::VScrollBar, IDC_LMCOUNT_ARROWS, "", kArrowX, 64, kArrowCx, kRowCy, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 180, 6, 44, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 180, 24, 44, 14, res::CS_TABSTOP},
};
// The height is 88 against 106 in the measuring program, the 18 units of the missing row.
const res::DialogResource kLmSetup = {"LMSetup", "Level Meter Setup", 30, 30, 234, 88, "MS Sans Serif", 8,
                                      kLmSetupControls, std::size(kLmSetupControls)};

// Has the port and rate lists under the usual ids, but neither the test button nor Help.
constexpr DialogControl kHwSetupControls[] = {
    {ControlKind::LText, IDC_STATIC, "COM Port", 10, 8, 56, 8, 0},
    {ControlKind::DropDownList, IDC_PORT, "", 10, 18, 56, 60, res::CS_SORT | res::CS_TABSTOP},
    {ControlKind::LText, IDC_STATIC, "Baud Rate", 80, 8, 56, 8, 0},
    {ControlKind::DropDownList, IDC_BAUD, "", 80, 18, 56, 44, res::CS_TABSTOP},
    {ControlKind::DefPushButton, IDOK, "OK", 150, 6, 44, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 150, 24, 44, 14, res::CS_TABSTOP},
};
// 46 units are enough for the closed lists and the buttons, which end at 24 + 14 = 38; the list
// heights of 60 and 44 count the opened part.
const res::DialogResource kHwSetup = {"HWSetup", "Hardware Setup", 30, 30, 204, 46, "MS Sans Serif", 8,
                                      kHwSetupControls, std::size(kHwSetupControls)};

// For an Icon control the text is a resource name, not a caption, so "IDI_KIV" must stay equal to
// the name that find_icon answers to.
constexpr DialogControl kAboutControls[] = {
    {ControlKind::Icon, IDC_STATIC, "IDI_KIV", 12, 12, 18, 20, 0},
    {ControlKind::CText, IDC_STATIC, "OXA Tonalyx ", 36, 10, 112, 10, 0},
    {ControlKind::CText, IDC_STATIC, "Version 1.0 beta", 36, 22, 112, 10, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 60, 40, 40, 14, res::CS_TABSTOP},
};
// The OK button is centred: 60 + 40 / 2 = 80, half the width of 160.
const res::DialogResource kAbout = {"AboutBox", "About ", 40, 40, 160, 62, "MS Sans Serif", 8, kAboutControls,
                                    std::size(kAboutControls)};

// A new dialog must be entered here as well, or find_dialog returns null for it.
const res::DialogResource* const kDialogs[] = {&kLmSetup, &kHwSetup, &kAbout};

} // namespace

const res::MenuResource* res::find_menu(const char* name) {
    // The null test comes first and short-circuits, so strcmp never sees a null name.
    return name && std::strcmp(name, kMenu.name) == 0 ? &kMenu : nullptr;
}

const res::DialogResource* res::find_dialog(const char* name) {
    if (!name) return nullptr;
    for (const res::DialogResource* d : kDialogs)
        if (std::strcmp(d->name, name) == 0) return d;
    return nullptr;
}

const res::IconResource* res::find_icon(const char* name) {
    // Reuses the measuring program's picture under another name. As a local static it is built on
    // the first call, when it reads kiv1_dsp_icon, which is defined in another file.
    static const res::IconResource icon = {"IDI_KIV", kiv1_dsp_icon.xpm};
    return name && std::strcmp(name, icon.name) == 0 ? &icon : nullptr;
}
