// The main window's menu "MainMenu".
#include "resources/kiv1_resources.h"

#include <iterator>

#include "platform/user.h"
#include "resources/kiv1_ids.h"

namespace {

using res::MenuEntry;
using res::MenuKind;

// Builds the main window's menu as a constant flat array and bundles it with a table of shortcut
// keys. Small constexpr helpers make the rows and fill the fields a kind does not use with 0 or
// nullptr. Nesting comes from row order alone, and shortcuts reach their rows by command number.
constexpr MenuEntry popup(const char* text) { return {MenuKind::Popup, 0, text, 0}; }
// A row starts enabled unless a state is passed: item(IDM_OPEN, "&Open...", MF_GRAYED) yields
// {Item, 40012, "&Open...", 1}.
constexpr MenuEntry item(uint16_t command, const char* text, uint16_t state = MF_ENABLED) {
    return {MenuKind::Item, command, text, state};
}
constexpr MenuEntry separator() { return {MenuKind::Separator, 0, nullptr, 0}; }
constexpr MenuEntry end() { return {MenuKind::EndPopup, 0, nullptr, 0}; }

// Each popup is closed by end() before the next one opens; a lost end() would leave the following
// menu nested inside it. A row loaded with MF_GRAYED, such as Save, keeps its shortcut without
// effect until the item is enabled, while Ctrl+Q works from the start.
constexpr MenuEntry kMainMenu[] = {
    popup("&File"),
    item(IDM_OPEN, "&Open...", MF_GRAYED),
    item(IDM_SAVE, "&Save", MF_GRAYED),
    item(IDM_SAVEAS, "Save &As...", MF_GRAYED),
    item(IDM_COMMENT, "&Comment...", MF_GRAYED),
    item(IDM_STATISTICS, "S&tatistics...", MF_GRAYED),
    separator(),
    item(IDM_PRINT, "&Print", MF_GRAYED),
    item(IDM_PAGESETUP, "Pa&ge Setup"),
    separator(),
    item(IDM_EXIT, "E&xit"),
    end(),
    popup("F&unction"),
    item(IDM_RMS, "&RMS Level Meter (16 Bit)"),
    item(IDM_PEAK, "&Peak Level Meter (24 Bit)"),
    item(IDM_ANALYSER, "&Error And Level Analyser"),
    item(IDM_CHSTATUS, "&Channel Status Display"),
    item(IDM_MODIFIER, "Channel Status &Modifier"),
    separator(),
    item(IDM_FILEVIEWER, "Error And Level &File-Viewer"),
    separator(),
    item(IDM_NOOP, "&No Operation"),
    end(),
    popup("&Options"),
    item(IDM_ALWAYSTOP, "Always On &Top"),
    item(IDM_SCRSAVE, "&Deactivate Screensaver"),
    item(IDM_SAFEMODE, "&Safe File Mode"),
    item(IDM_IGNERR, "Ignore Receive &Errors"),
    separator(),
    item(IDM_LMSETUP, "&Level Meter Setup ..."),
    item(IDM_HWSETUP, "&Hardware Setup ..."),
    item(IDM_WINSETUP, "Window &Position Setup ..."),
    item(IDM_FONTS, "&Fonts..."),
    end(),
    popup("&Tools"),
    item(IDM_CSBITS, "Channel Status &Bits..."),
    item(IDM_SERIALPORTS, "&Serial Ports..."),
    end(),
    popup("&Help"),
    item(IDM_HELPCONTENTS, "&Contents..."),
    item(IDM_HELPFUNCTION, "Current &Function..."),
    separator(),
    item(IDM_ABOUT, "&About..."),
    end(),
};

// The desktop's usual keys for the file commands and Exit.
constexpr res::MenuShortcut kShortcuts[] = {
    {IDM_OPEN, "Ctrl+O"}, {IDM_SAVE, "Ctrl+S"}, {IDM_SAVEAS, "Ctrl+Shift+S"},
    {IDM_PRINT, "Ctrl+P"}, {IDM_EXIT, "Ctrl+Q"},
};

} // namespace

// std::size takes both counts at compile time, so added rows need no edit here.
const res::MenuResource kiv1_main_menu = {"MainMenu", kMainMenu, std::size(kMainMenu), kShortcuts,
                                          std::size(kShortcuts)};
