// The comment dialog ("COMMENTBOX"): the comment of the running function.
#pragma once

#include "platform/types.h"

// Edits the comment of the current function (the file viewer's is the analyser's); a changed
// comment marks the function's document unsaved. Run with user::dialog_box; returns 1 for
// WM_INITDIALOG, else 0.
int COMMENT(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
