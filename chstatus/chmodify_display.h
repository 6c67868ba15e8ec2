// The channel status modifier's window: both tables, their geometry, the mouse highlight, the
// receive and demo operations, sending the output block and the stop question.
#pragma once

#include "chstatus/chstatus_display.h"
#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>

constexpr int CM_GRID_ROWS = 15; // the header row and rows 0 ... 13 of each table
// The text whose width sets the column width: three spaces on each side.
constexpr const char* kCmWidthSample = "   Output Channel Status Data   ";

// The modifier's placement from its last paint: the same fields as the display's; the input
// table starts at top, the output table 24 lh lower.
extern ChStatusLayout cmdisp;
void reset_chmodify_display();

// Places both tables in a client area of W x H pixels; textwidth is the width of kCmWidthSample.
ChStatusLayout ChModify_Layout(int W, int H, int lh, int textwidth, PageScroll& scroll);

// The output-table cell under a client point: row 0 ... 13 and subframe 0 or 1; false when the
// point is on no subframe cell of the output table.
struct CmCell {
    uint16_t row; // computed unsigned: above the output table it is far out of range
    int16_t sf;   // 0, 1; -1 outside the subframe columns
    bool valid() const { return row < 14 && sf >= 0; }
};
CmCell ChModify_HitTest(const ChStatusLayout& g, int16_t x, int16_t y);

void Init_ChModify();
void Paint_ChModify(HWND hWnd);
void Rec_ChModify(HWND hWnd);
// The bytes of one read through the parser: accepted records are drawn when changed and
// answered with the output block.
void ChModify_Feed(HWND hWnd, const uint8_t* bytes, int n);
void Demo_ChModify(HWND hWnd);
void Decode_ChModify(gdi::HDC hDC, const uint8_t* block1, const uint8_t* block2, uint8_t status);
void Send_ChModify();
// Draws both tables completely: grid, headers, texts. printer as for Table_ChStatus.
void Table_ChModify(gdi::HDC hDC, uint16_t printer);
void Grid_ChModify(gdi::HDC hDC);
void Move_ChModify(HWND hWnd, int16_t x, int16_t y);
void Click_ChModify(HWND hWnd, int16_t x, int16_t y);
// Both tables redrawn on the main window with the scroll origin (after a dialog or a file load).
void ChModify_Redraw(HWND hWnd);
