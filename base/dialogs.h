// What every dialog procedure of the program shares: centring on the main window and the OK,
// Cancel and Help endings.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Centres a dialog on the main window.
void MoveCenter(HWND hDlg);

// The endings of a dialog's WM_COMMAND. IDOK ends the dialog with 1 when accept (if given) returns
// true, so accept takes the dialog's values or keeps it open; IDCANCEL ends it with 1; IDC_HELP
// opens "KIV1.HLP" at help_context (0: the dialog has no Help button). Returns true when id was
// one of them, whatever accept said, so the procedure returns at once:
//
//     case WM_COMMAND:
//         if (Dialog_Endings(hDlg, wParam, HC_HWSETUP, take_selection)) return 0;
//         ... the dialog's own controls ...
bool Dialog_Endings(HWND hDlg, WPARAM id, uint32_t help_context, bool (*accept)(HWND hDlg) = nullptr);

// A value typed into field id that the dialog cannot take: a beep, text in a warning box with the
// program's caption, and the focus back on the field; the dialog stays open.
void Refuse_Field(HWND hDlg, uint16_t id, const char* text);

// The About box: centred, closed by OK or Cancel.
int ABOUT(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// The font chooser for the display font: screen fonts of the ANSI character set that exist, opened
// on lf. On OK lf takes the choice and the result is true.
bool ChooseDisplayFont(HWND hWnd);
