// Printing: the hardcopy of a function's table, and Page Setup with its margins and printer font.
// The print job itself is in document/print_job.h.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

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
// Dialog procedure of "PAGEBOX".
int PageSetup(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
