// The arithmetic of printing, pure: the page in millimetres and the margins' origin, the printer
// font's height, the mapping of a screen page below the hardcopy heading, the rows of a
// multi-line text, and the margins as Page Setup shows and reads them.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// a × b / c with the rounding of a 16-bit multiply-divide (32-bit product); 0 when c is 0.
int16_t Print_MulDiv(int a, int b, int c);

enum { MARGIN_LEFT = 0, MARGIN_TOP = 1, MARGIN_RIGHT = 2, MARGIN_BOTTOM = 3 }; // order of Printpage
constexpr int16_t kMarginMin = 5, kMarginMax = 200;                            // millimetres

// One printed page: the sheet in device pixels and millimetres, the margins in millimetres and
// the device point of the margins' top-left corner.
struct PrintPage {
    int16_t Pw = 0, Ph = 0;     // physical page size, pixels
    int16_t dpix = 0, dpiy = 0; // pixels per inch
    int16_t Wmm = 0, Hmm = 0;   // page size, millimetres
    int16_t margin[4] = {};     // left, top, right, bottom, millimetres
    POINT origin;               // logical (0, 0) of the text mapping
};
PrintPage Print_Page(int Pw, int Ph, int dpix, int dpiy, const int16_t margins[4]);

// The printer font's height for a device of dpiy pixels per inch: the stored height is for 119.
int16_t Print_FontHeight(int16_t height, int dpiy);

// The screen page (its rectangle in the last paint's logical units) mapped isotropically below a
// heading of two lines of height L, from the left margin across to the right one.
struct HardcopyMapping {
    bool fits = false;     // false: no page, or no room between the margins
    SIZE window, viewport; // extents to set; the viewport's x may then shrink to the y scale
    int16_t Vy = 0;        // device y of the picture's bottom
    int16_t off = 0;       // the heading's space above the page, in page units
    int16_t origin_y = 0;
};
HardcopyMapping Hardcopy_Mapping(const PrintPage& page, const RECT& screen, int16_t L);
// The viewport origin's x once the isotropic extent is known: the page's left edge at the margin.
int16_t Hardcopy_OriginX(const PrintPage& page, const RECT& screen, int16_t viewport_x);

// The rows of a text from a multi-line edit: split at each line feed, the carriage return
// before it dropped. An empty text is one empty row.
std::vector<std::string> Print_Rows(const char* text, size_t max);

// A margin as Page Setup shows it: centimetres with one decimal.
std::string Margin_Text(int16_t mm);
// A margin as typed: centimetres read as a decimal number (no number reads 0), in whole
// millimetres, limited to 5 ... 200.
int16_t Margin_Value(const char* text);
