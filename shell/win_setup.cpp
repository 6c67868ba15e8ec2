// Default Window Position Setup (WINSETUP): where the window goes when the current function starts.
#include "platform/help.h"
#include "platform/user.h"
#include "shell/settings.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

#include <iterator>

namespace {

constexpr uint16_t IDC_FUNCTION = 1047, IDC_AUTOMATIC = 1048, IDC_LOCKED = 1049, IDC_LOCKNOW = 1050;
constexpr uint16_t IDC_WINHELP = 1063;

struct WinDialogState {
    RECT rect;           // working copy of the function's position
    uint16_t locked = 0; // 1: the rectangle is stored on OK; 0: Automatic
};
WinDialogState win;

// Without a positive width and height a position means Automatic.
bool positive(const RECT& r) { return int(r.right) - r.left > 0 && int(r.bottom) - r.top > 0; }

RECT* position_of_function() {
    return shell.functsel < std::size(settings.Positions) ? &settings.Positions[shell.functsel] : nullptr;
}

void automatic(HWND hDlg) {
    user::check_radio_button(hDlg, IDC_AUTOMATIC, IDC_LOCKED, IDC_AUTOMATIC);
    user::enable_dlg_item(hDlg, IDC_LOCKNOW, false);
    win.locked = 0;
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
        switch (wParam) {
        case IDC_AUTOMATIC:
            automatic(hDlg);
            return 0;
        case IDC_LOCKED:
            user::check_radio_button(hDlg, IDC_AUTOMATIC, IDC_LOCKED, IDC_LOCKED);
            user::enable_dlg_item(hDlg, IDC_LOCKNOW, true);
            if (!positive(win.rect)) win.rect = user::get_window_rect(shell.hKIVWnd);
            win.locked = 1;
            return 0;
        case IDC_LOCKNOW:
            win.rect = user::get_window_rect(shell.hKIVWnd);
            return 0;
        case IDOK:
            if (RECT* stored = position_of_function()) *stored = win.locked ? win.rect : RECT{};
            user::end_dialog(hDlg, 1);
            return 0;
        case IDCANCEL:
            user::end_dialog(hDlg, 1);
            return 0;
        case IDC_WINHELP:
            help::win_help(hDlg, kHelpFile, help::HELP_CONTEXT, 223);
            return 0;
        }
        return 0;
    }
    return 0;
}
