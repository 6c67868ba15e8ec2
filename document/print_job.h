// The frame of every printout: the print dialog, the document, one page per copy with the
// common page set-up (text mapping, origin at the margins, the printer font scaled), the wait
// cursor, and the printer context freed at the end.
#pragma once

#include "document/print_layout.h"
#include "platform/gdi.h"
#include "platform/types.h"

// A page as its drawing sees it: the geometry, the line height L of the printer font and the
// font itself, selected on entry.
struct PrintSheet {
    PrintPage page;
    int16_t L = 0;
    gdi::HFONT font = nullptr; // nullptr after Print_ReleaseFont
};
using PrintPageFn = void (*)(gdi::HDC hDC, PrintSheet& sheet);

// Asks for the printer and prints its number of copies of the page that draw makes, as the
// document job_name. Nothing is printed when the user cancels the dialog.
void Print_Copies(HWND hWnd, const char* job_name, PrintPageFn draw);

// Creates the printer font at the printer's scale from the setting (which keeps its height),
// selects it and measures L on it.
void Print_SelectFont(gdi::HDC hDC, PrintSheet& sheet);
// Deselects and deletes the printer font.
void Print_ReleaseFont(gdi::HDC hDC, PrintSheet& sheet);
// Writes the rows of a multi-line value from (x, row × L) down; returns the rows written.
int Print_TextRows(gdi::HDC hDC, const PrintSheet& sheet, int16_t x, int row, const char* text, size_t max);
