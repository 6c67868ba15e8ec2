// The comment dialog ("COMMENTBOX") and the statistics dialog ("STATISTICSBOX").
#pragma once

#include "platform/types.h"

// Edits the comment of the current function (the file viewer's is the analyser's). Run with
// user::dialog_box; returns 1 for WM_INITDIALOG, else 0.
int COMMENT(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the statistics of the recording and edits its title and source.
int STATISTICS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
