// Centring dialogs on the main window, the OK, Cancel and Help endings, the About box and the
// display font chooser.
#include "base/dialogs.h"

#include "base/dialog_geometry.h"
#include "base/program.h"
#include "base/settings.h"
#include "platform/commdlg.h"
#include "platform/help.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

// Holds the steps that dialogs share, and the display font choice. A dialog procedure calls
// MoveCenter when it is initialised and passes its command ids to Dialog_Endings; the accept
// callback given there can call Refuse_Field and return false, which keeps the dialog open.
POINT centred_origin(const RECT& main, const RECT& dialog) {
    int dialog_width = dialog.right - dialog.left, dialog_height = dialog.bottom - dialog.top;
    // A main window from 100 to 740 and a dialog 300 wide give 100 + 340 / 2 = 270.
    int x = main.left + (main.right - main.left - dialog_width) / 2;
    int y = main.top + (main.bottom - main.top - dialog_height) / 2;
    return POINT{int16_t(x < 0 ? 0 : x), int16_t(y < 0 ? 0 : y)};
}

void MoveCenter(HWND hDlg) {
    RECT dialog = user::get_window_rect(hDlg);
    POINT origin = centred_origin(user::get_window_rect(program.hKIVWnd), dialog);
    user::move_window(hDlg, origin.x, origin.y, int16_t(dialog.right - dialog.left), int16_t(dialog.bottom - dialog.top),
                      true);
}

void Refuse_Field(HWND hDlg, uint16_t id, const char* text) {
    user::message_beep(MB_ICONEXCLAMATION);
    user::message_box(hDlg, text, kProgramCaption, MB_OK | MB_ICONEXCLAMATION);
    // Comes after the message box has closed, since the box takes the focus while it is open.
    user::set_focus(user::get_dlg_item(hDlg, id));
}

bool Dialog_Endings(HWND hDlg, WPARAM id, uint32_t help_context, bool (*accept)(HWND hDlg)) {
    switch (id) {
    case IDOK:
        // OK and Cancel both end with 1, so the caller cannot tell them apart by the result;
        // values are taken only in accept.
        if (!accept || accept(hDlg)) user::end_dialog(hDlg, 1);
        return true;
    case IDCANCEL: user::end_dialog(hDlg, 1); return true;
    case IDC_HELP:
        // False lets the procedure go on to handle the id itself.
        if (help_context == 0) return false;
        help::win_help(hDlg, kHelpFile, help::HELP_CONTEXT, help_context);
        return true;
    }
    return false;
}

int ABOUT(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: MoveCenter(hDlg); return 1;
    case WM_COMMAND:
        if (Dialog_Endings(hDlg, wParam, 0)) return 1;
        break;
    }
    return 0;
}

bool ChooseDisplayFont(HWND hWnd) {
    // The chooser works on a copy, so a cancelled choice leaves the settings untouched.
    LOGFONT chosen = settings.lf;
    constexpr uint32_t flags =
        commdlg::CF_SCREENFONTS | commdlg::CF_INITTOLOGFONTSTRUCT | commdlg::CF_ANSIONLY | commdlg::CF_FORCEFONTEXIST;
    if (!commdlg::choose_font(hWnd, &chosen, flags, commdlg::SCREEN_FONTTYPE)) return false;
    // Ends the face name within its array before it is stored.
    chosen.lfFaceName[sizeof chosen.lfFaceName - 1] = '\0';
    settings.lf = chosen;
    return true;
}
