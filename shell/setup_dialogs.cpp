// Centring dialogs on the main window, and the About box.
#include "shell/setup_dialogs.h"

#include "platform/user.h"
#include "shell/dialog_geometry.h"
#include "shell/shell.h"

POINT centred_origin(const RECT& main, const RECT& dialog) {
    int dialog_width = dialog.right - dialog.left, dialog_height = dialog.bottom - dialog.top;
    int x = main.left + (main.right - main.left - dialog_width) / 2;
    int y = main.top + (main.bottom - main.top - dialog_height) / 2;
    return POINT{int16_t(x < 0 ? 0 : x), int16_t(y < 0 ? 0 : y)};
}

void MoveCenter(HWND hDlg) {
    RECT dialog = user::get_window_rect(hDlg);
    POINT origin = centred_origin(user::get_window_rect(shell.hKIVWnd), dialog);
    user::move_window(hDlg, origin.x, origin.y, int16_t(dialog.right - dialog.left), int16_t(dialog.bottom - dialog.top),
                      true);
}

int ABOUT(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: MoveCenter(hDlg); return 1;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            user::end_dialog(hDlg, 1);
            return 1;
        }
        break;
    }
    return 0;
}
