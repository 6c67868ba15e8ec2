// The channel status display: its paint, receive and demo operations, the table drawing that the
// window and printing share, and the table's geometry.
#pragma once

#include "base/page_scroll.h"
#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>

constexpr int CH_GRID_ROWS = 16; // the header row and rows 0 ... 14
// The widest value text the columns are made for: a dump of ten bytes.
constexpr const char* kChWidthSample = "XX 00 00 00 00 00 00 00 00 XX";

// The table as the last paint placed it. Column edges: x0 = left, x1 = left + tw/3,
// x2 = left + 2tw/3, x3 = right; row edge k (0 ... 16) at top + 9k·lh/6.
struct ChStatusLayout {
    int16_t lh = 0;  // height of "X" in the display font
    int16_t m = 0;   // lh / 4: the margin unit
    int16_t tw = 0;  // table width: three equal columns
    int16_t th = 0;  // table height: 16 rows of 1.5 lh
    int16_t left = 0, right = 0, top = 0, bottom = 0; // table edges, before scrolling
    int16_t orgx = 0, orgy = 0; // viewport origin of the window's drawing: the scroll shift
    bool hbar = false, vbar = false; // the window's scroll bars are shown
};
// Kept from the last paint for the drawing of every record and for printing.
extern ChStatusLayout chdisp;
void reset_chstatus_display();

// Places the table in a client area of W x H pixels for a font whose "X" is lh high and in which
// kChWidthSample is textwidth wide. Sets the steps of the page scroll state (a direction that fits
// gets position 0 and page step 0) and takes its positions for the shift.
ChStatusLayout ChStatus_Layout(int W, int H, int lh, int textwidth, PageScroll& scroll);
// The page the layout scrolls: the table with 2m on either side and lh/2 above and below, in
// the table's unscrolled coordinates. A hardcopy maps it onto paper.
RECT ChStatus_PageRect(const ChStatusLayout& g);
// The same for any table of width tw and height th, in three columns, with the same margins,
// centring and steps.
ChStatusLayout ChStatus_Place(int W, int H, int lh, long tw, long th, PageScroll& scroll);
// x of column edge j (0 ... 3) and y of row edge k (0 ... 16) of a layout.
int16_t ChStatus_ColumnX(const ChStatusLayout& g, int j);
int16_t ChStatus_RowY(const ChStatusLayout& g, int k);

// WM_PAINT: erases the window, places the table, sets the scroll bars and draws the grid. The
// cell texts come with the next record or demo tick.
void Paint_ChStatus(HWND hWnd);
// Serial notification: drains the receive queue through the record parser; each accepted record
// is decoded and drawn. Feeds the watchdog for the notification and for every accepted record.
void Rec_ChStatus(HWND hWnd);
// The bytes of one read, through the parser; accepted records are decoded and drawn on hWnd.
void ChStatus_Feed(HWND hWnd, const uint8_t* bytes, int n);
// Demo tick: a consumer CD block in both subframes at 44100.8 Hz.
void Demo_ChStatus(HWND hWnd);

// Draws the grid, the header and every cell text of chstat. printer 0: the window, with the
// context set up here (button face background, text mapping, scrolled origin); printer 1: a
// printer page whose mapping and origin the caller has set.
void Table_ChStatus(gdi::HDC hDC, uint16_t printer);
// The grid of the given number of rows (16 for the display): shading and black lines.
void Grid_ChStatus(gdi::HDC hDC, int16_t rows);
// A grid of `rows` rows of layout g whose top edge is `top`; the separator between the subframe
// columns stops above the last row unless full_separator is set.
void ChStatus_Grid(gdi::HDC hDC, const ChStatusLayout& g, int top, int16_t rows, bool full_separator);
// A cell text of layout g in the grid row whose top edge is y: at x, lh/4 below y, opaque and
// clipped to clip_left ... clip_right, wiping the previous text.
void ChStatus_CellText(gdi::HDC hDC, const ChStatusLayout& g, int x, int y, int clip_left, int clip_right,
                       const char* text, size_t max);
