// Tools > Serial Ports: the port map of COM1 ... COM4.
#pragma once

#include "platform/types.h"

int SERIALPORTS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the dialog over the main window.
void SerialPorts_Open(HWND hWnd);
