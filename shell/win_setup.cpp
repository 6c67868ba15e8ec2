// Default Window Position Setup (WINSETUP): where the window goes when the current function starts.
#include "base/settings.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

#include <iterator>

namespace {

struct WinDialogState {
    RECT rect;           // working copy of the function's position
    uint16_t locked = 0; // 1: the rectangle is stored on OK; 0: Automatic
};
WinDialogState win;

// Without a positive width and height a position means Automatic.
bool positive(const RECT& r) { return int(r.right) - r.left > 0 && int(r.bottom) - r.top > 0; }

RECT* position_of_function() {
    return program.functsel < std::size(settings.Positions) ? &settings.Positions[program.functsel] : nullptr;
}

void automatic(HWND hDlg) {
    user::check_radio_button(hDlg, IDC_AUTOMATIC, IDC_LOCKED, IDC_AUTOMATIC);
    user::enable_dlg_item(hDlg, IDC_LOCKNOW, false);
    win.locked = 0;
}

// OK: the function's position becomes the working rectangle, or Automatic.
bool store(HWND) {
    if (RECT* stored = position_of_function()) *stored = win.locked ? win.rect : RECT{};
    return true;
}

} // namespace

int WINSETUP(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        win = WinDialogState{};
        if (const RECT* stored = position_of_function()) win.rect = *stored;
        MoveCenter(hDlg);
        char name[32] = {};
        FunctName(name);
        name[sizeof name - 1] = '\0';
        user::set_dlg_item_text(hDlg, IDC_FUNCTION, name);
        if (positive(win.rect)) {
            user::check_radio_button(hDlg, IDC_AUTOMATIC, IDC_LOCKED, IDC_LOCKED);
            win.locked = 1;
        } else {
            automatic(hDlg);
        }
        return 1;
    }

    case WM_COMMAND:
        if (Dialog_Endings(hDlg, wParam, HC_WINSETUP, store)) return 0;
        switch (wParam) {
        case IDC_AUTOMATIC:
            automatic(hDlg);
            return 0;
        case IDC_LOCKED:
            user::check_radio_button(hDlg, IDC_AUTOMATIC, IDC_LOCKED, IDC_LOCKED);
            user::enable_dlg_item(hDlg, IDC_LOCKNOW, true);
            if (!positive(win.rect)) win.rect = user::get_window_rect(program.hKIVWnd);
            win.locked = 1;
            return 0;
        case IDC_LOCKNOW:
            win.rect = user::get_window_rect(program.hKIVWnd);
            return 0;
        }
        return 0;
    }
    return 0;
}
