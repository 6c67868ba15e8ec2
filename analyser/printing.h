// Printing: the statistics report of the analyser and the file viewer, the hardcopy of the
// channel status display and modifier, and Page Setup with its margins and printer font.
#pragma once

#include "analyser/print_layout.h"
#include "platform/types.h"
#include "resources/kiv1_ids.h"

#include <cstdint>

// The controls of "PAGEBOX" and its help context are in resources/kiv1_ids.h.

// The Print command: the statistics report for the analyser and the file viewer, otherwise a
// hardcopy of the function's page under a heading, with the function's comment.
void Hardcopy(HWND hWnd);
// The one-page statistics report of the recording, after the save question for unsaved data.
void Print_Statistics(HWND hWnd);
// Dialog procedure of "PAGEBOX".
int PageSetup(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
