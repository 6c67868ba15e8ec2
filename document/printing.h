// Printing: the statistics report of the analyser and the file viewer, the hardcopy of the
// channel status display and modifier, and Page Setup with its margins and printer font.
#pragma once

#include "document/print_layout.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "resources/kiv1_ids.h"

#include <cstdint>

// The picture of a function's hardcopy: its table drawing (printer flag 1: the caller has set
// mapping and origin) and the page that the table was laid out on at the last paint.
struct HardcopyTable {
    void (*draw)(gdi::HDC hDC, uint16_t printer) = nullptr;
    RECT (*page)() = nullptr;
};
// The hardcopy of the current function: a heading with its name, the table's page mapped across
// the paper between the margins, and the function's comment below it.
void Print_Hardcopy(HWND hWnd, const HardcopyTable& table);
// The one-page statistics report of the recording, after the save question for unsaved data.
void Print_Statistics(HWND hWnd);
// Dialog procedure of "PAGEBOX".
int PageSetup(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
