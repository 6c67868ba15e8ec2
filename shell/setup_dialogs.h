// The setup dialogs, the font chooser and the About box.
#pragma once

#include "platform/types.h"

// Centres a dialog on the main window.
void MoveCenter(HWND hDlg);

int ABOUT(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int HWSETUP(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int LMSETUP(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int WINSETUP(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void FontSetup(HWND hWnd);
