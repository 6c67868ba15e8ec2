// Display values shared by a level display's paint, receive and demo operations.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct MeterDisplay {
    int16_t cxClient = 0, cyClient = 0; // client size in pixels
    int16_t texthight = 0;              // height of the display font (" -188.8 ")
    int16_t spacebr = 0;                // texthight / 4
    int16_t barbr = 0;                  // one slot of the meter area: 1/8 (four bars) or 1/4 (two bars)
    RECT bars[4];                       // the bars from left to right
    RECT level_bars;                    // the meter area
    int16_t noxleg = 0;                 // no room for legends and value texts
    int16_t noyscd = 0;                 // no room for scale labels
};
extern MeterDisplay meter_display;
void reset_meter_display();
