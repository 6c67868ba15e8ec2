// Menu, dialog and icon resources: the tables each program carries in resources/, found by name.
// Every program links exactly one resource table that defines the find_* functions.
#pragma once

#include "platform/types.h"

#include <cstddef>

namespace res {

// A menu is a flat list: Popup opens a submenu, EndPopup closes it.
enum class MenuKind { Popup, Item, Separator, EndPopup };
struct MenuEntry {
    MenuKind kind;
    uint16_t command; // Item only
    const char* text; // with & before the mnemonic; nullptr for separators and EndPopup
    uint16_t state;   // MF_GRAYED, MF_CHECKED at load
};
// A key that chooses a menu command while the command's item is enabled; the item's text stays
// as it is and the menu shows the key beside it. keys: "Ctrl+Shift+S" (modifiers, then the key).
struct MenuShortcut {
    uint16_t command;
    const char* keys;
};
struct MenuResource {
    const char* name;
    const MenuEntry* entries;
    size_t count;
    const MenuShortcut* shortcuts = nullptr;
    size_t shortcut_count = 0;
};

enum class ControlKind {
    LText,         // static text, left aligned
    CText,         // static text, centred
    RText,         // static text, right aligned
    Icon,          // an icon resource named by text
    Edit,          // single-line edit field
    ReadOnlyEdit,
    MultiLineEdit,
    ListBox,
    DropDownList,  // combo box with a drop-down list and no edit field
    PushButton,
    DefPushButton,
    RadioButton,   // checked by the procedure (check_radio_button)
    AutoRadioButton,
    CheckBox,      // checked by the procedure
    AutoCheckBox,
    GroupBox,
    VScrollBar,    // small vertical scroll bar used as up/down arrows
    HScrollBar,
};

// Control styles
constexpr uint32_t CS_SORT = 0x0001;     // sorted list or combo box
constexpr uint32_t CS_DISABLED = 0x0002; // disabled at creation
constexpr uint32_t CS_GROUP = 0x0004;    // starts a group of radio buttons
constexpr uint32_t CS_TABSTOP = 0x0008;
constexpr uint32_t CS_HIDDEN = 0x0010;   // not shown until the procedure shows it

// Positions and sizes are dialog units: a quarter of the dialog font's average character width
// horizontally, an eighth of its height vertically.
struct DialogControl {
    ControlKind kind;
    uint16_t id; // 0xFFFF for static texts nobody addresses
    const char* text;
    int16_t x, y, cx, cy;
    uint32_t style;
};
struct DialogResource {
    const char* name;
    const char* caption;
    int16_t x, y, cx, cy;
    const char* font_face; // "MS Sans Serif" maps to the platform's sans serif
    int16_t font_points;
    const DialogControl* controls;
    size_t count;
};

// An icon as rows of palette letters (an XPM body): width, height, colours, rows.
struct IconResource {
    const char* name;
    const char* const* xpm;
};

const MenuResource* find_menu(const char* name);
const DialogResource* find_dialog(const char* name);
const IconResource* find_icon(const char* name);

} // namespace res
