// The static page of the level meters (scale, legends, frames) and the drawing context of
// their updates.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>

// Repaints the whole client area and sets the layout in meter_display; nbars 4 (RMS) or 2 (peak).
void paint_level_meter(HWND hWnd, int nbars);

// A context on the window set up as the paint sets it up: button-face background, text mapping
// with the origin at the lower left, black text, the display font.
struct MeterDc {
    gdi::HDC hdc = nullptr; // nullptr: no context, nothing is drawn
    gdi::HFONT font = nullptr;
    gdi::HGDIOBJ oldfont = nullptr;
};
MeterDc open_meter_dc(HWND hWnd);
void close_meter_dc(HWND hWnd, MeterDc& dc);

// "<<< No Lock Error >>>" (code 7) or "<<< Receive Error >>>" above the meter area, centred at x.
void draw_error_text(gdi::HDC hdc, uint8_t Error, int16_t x);
