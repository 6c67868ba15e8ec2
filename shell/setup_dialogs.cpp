// The About box.
#include "base/dialogs.h"
#include "platform/user.h"
#include "shell/setup_dialogs.h"

// Centres the About box when it opens and reports a command as handled only when Dialog_Endings
// accepts it.
int ABOUT(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: MoveCenter(hDlg); return 1;
    case WM_COMMAND:
        if (Dialog_Endings(hDlg, wParam, 0)) return 1;
        break;
    }
    return 0;
}
