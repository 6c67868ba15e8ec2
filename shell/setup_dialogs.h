// The setup dialogs, the font chooser and the About box.
#pragma once

#include "base/dialogs.h"
#include "platform/types.h"

int HWSETUP(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int LMSETUP(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int WINSETUP(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void FontSetup(HWND hWnd);
