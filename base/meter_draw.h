// Drawing primitives of the level meters: bar, level text, peak-hold marker and dB scale. They
// draw into a context that the caller has set up (text mapping, origin at the lower left,
// font, background colour) and read the scale settings and meter_display.texthight.
#pragma once

#include "platform/gdi.h"

#include <cstdint>

struct MeterScale;

// The scale settings LMyscmax, LMyscmin, LMyswitch.
MeterScale current_scale();

void Level_Bar(gdi::HDC hDC, uint16_t level, RECT bar);
// x: centre of the text, y: its top, textbr: width of the opaque box, ovr non-zero: "OVR".
void Level_Text(gdi::HDC hDC, uint16_t level, int16_t x, int16_t y, int16_t textbr, uint16_t ovr);
void Level_Marker(gdi::HDC hDC, uint16_t level, RECT bar);
// Marks across n bars like firstbar, dist pixels apart; text non-zero: dB labels left of them.
void Gen_Scal(gdi::HDC hDC, int16_t n, RECT firstbar, int16_t dist, int16_t text);
