// The analyser's and the file viewer's entries of the function table that route window messages
// and the watchdog's restart to the analyser's operations.
#pragma once

#include "platform/types.h"

// WM_COMMAND from the Start, Stop and Reset buttons (then the title) and WM_HSCROLL from the
// step scroll bar go to Ctl_Analyser.
bool Control_Analyser(HWND hWnd, HWND hCtl, UINT message, WPARAM wParam, LPARAM lParam);
// The file viewer has only the step scroll bar.
bool Control_FileViewer(HWND hWnd, HWND hCtl, UINT message, WPARAM wParam, LPARAM lParam);
// The link came back after a watchdog restart: a running recording is stopped, with a warning.
void LinkBack_Analyser(HWND hWnd);
// The link did not come back: unsaved data are offered for saving before the stop.
void LinkLost_Analyser(HWND hWnd);
