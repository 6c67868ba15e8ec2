// Layout of the level meter displays: room for legends and scale labels, the meter area and
// its bars. Pure.
#pragma once

#include "base/meter_display.h"

// Fills the layout values of d for a client area cx x cy with the font's sizes: yscbr the width
// of "  -100 ", valuebr the width of " -188.8 ", texthight its height. nbars is 4 (RMS meter:
// RMS left, peak left, peak right, RMS right) or 2 (peak meter: left, right).
void level_layout(MeterDisplay& d, int16_t cx, int16_t cy, int16_t yscbr, int16_t valuebr, int16_t texthight,
                  int nbars);
