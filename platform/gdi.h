// Drawing service: device contexts on a window's client area or a printer page, drawing objects,
// text output and metrics.
#pragma once

#include "platform/types.h"

#include <cstddef>

namespace gdi {

struct Dc;                    // a device context: its state and its drawing target
using HDC = Dc*;              // nullptr: no context available
struct Object;                // a pen, brush or font
using HGDIOBJ = Object*;
using HPEN = Object*;
using HBRUSH = Object*;
using HFONT = Object*;

// Pen styles
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_NULL = 5;
// Stock objects
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, BLACK_BRUSH = 4, NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, SYSTEM_FONT = 13;
// Mapping modes: the text mode (one unit per pixel, y down) and the scaled modes, in which
// device = logical × viewport extent / window extent + viewport origin; the isotropic mode keeps
// the scale equal in x and y by shrinking the viewport extent of the axis with the larger scale.
constexpr int MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;
// Background modes
constexpr int TRANSPARENT = 1, OPAQUE = 2;
// Text alignment
constexpr uint16_t TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;
constexpr uint16_t TA_HORZ_MASK = 6, TA_VERT_MASK = 24;
// ext_text_out options
constexpr uint16_t ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004;
// get_device_caps indexes
constexpr int HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90;
// The whole sheet of a printer in device units (a window's context answers its screen size).
constexpr int PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111;

struct TEXTMETRIC {
    int16_t tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0;
    int16_t tmAveCharWidth = 0, tmMaxCharWidth = 0;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    bool fErase = false;
    RECT rcPaint;
};

// Contexts on a window's client area. Drawing lands in the window's persistent client image.
HDC get_dc(HWND hWnd);
int release_dc(HWND hWnd, HDC hdc);
HDC begin_paint(HWND hWnd, PAINTSTRUCT* ps); // erases to the class background when asked to
void end_paint(HWND hWnd, const PAINTSTRUCT* ps);

int set_map_mode(HDC hdc, int mode);
POINT set_viewport_org(HDC hdc, int16_t x, int16_t y); // returns the previous origin
POINT get_viewport_org(HDC hdc);
// Extents of the scaled mapping modes; ignored in the text mode. Each returns the previous extent.
SIZE set_window_ext(HDC hdc, int16_t cx, int16_t cy);
SIZE set_viewport_ext(HDC hdc, int16_t cx, int16_t cy);
SIZE get_viewport_ext(HDC hdc); // after the isotropic adjustment
SIZE get_window_ext(HDC hdc);

HPEN create_pen(int style, int width, COLORREF color);
HBRUSH create_solid_brush(COLORREF color);
HFONT create_font_indirect(const LOGFONT* lf); // nullptr when the font cannot be made
HGDIOBJ get_stock_object(int index);
HGDIOBJ select_object(HDC hdc, HGDIOBJ object); // returns the previously selected one
bool delete_object(HGDIOBJ object);             // stock objects are never deleted
// Copies the logical font of a font object (stock or created) into *lf.
bool get_object_logfont(HGDIOBJ font, LOGFONT* lf);

COLORREF get_sys_color(int index);
COLORREF get_nearest_color(HDC hdc, COLORREF color);
COLORREF set_text_color(HDC hdc, COLORREF color);
COLORREF set_bk_color(HDC hdc, COLORREF color);
int set_bk_mode(HDC hdc, int mode);
uint16_t set_text_align(HDC hdc, uint16_t align); // returns the previous alignment
uint16_t get_text_align(HDC hdc);

// Rectangles exclude their right and bottom edges.
bool rectangle(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom); // pen + brush
int fill_rect(HDC hdc, const RECT* rect, HBRUSH brush);
bool polygon(HDC hdc, const POINT* points, int count); // outlined with the pen, filled with the brush
POINT move_to(HDC hdc, int16_t x, int16_t y);           // returns the previous position
bool line_to(HDC hdc, int16_t x, int16_t y);           // the end point itself is not drawn
bool text_out(HDC hdc, int16_t x, int16_t y, const char* text, int length);
// options ETO_OPAQUE fills rect with the background colour; ETO_CLIPPED clips to it.
bool ext_text_out(HDC hdc, int16_t x, int16_t y, uint16_t options, const RECT* rect, const char* text,
                  int length);
SIZE get_text_extent(HDC hdc, const char* text, int length);
bool get_text_metrics(HDC hdc, TEXTMETRIC* tm);
int get_device_caps(HDC hdc, int index);

// Printer contexts (from the print dialog, platform/commdlg.h): a document of pages. Drawing
// lands only between start_page and end_page. Each returns false on failure; a failed or
// aborted document prints nothing.
struct DOCINFO {
    const char* lpszDocName = nullptr; // the job's name in the printer queue
};
bool start_doc(HDC hdc, const DOCINFO* info);
bool start_page(HDC hdc);
bool end_page(HDC hdc);
bool end_doc(HDC hdc);
bool abort_doc(HDC hdc);
// Deletes a printer context and frees its printer; a window's context is released instead.
bool delete_dc(HDC hdc);

} // namespace gdi
