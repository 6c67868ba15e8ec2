// Level-to-pixel geometry of the meter primitives: bar fills, the peak-hold marker, the level
// text and the dB scale marks. Pure functions of their arguments.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The scale in whole dB: top, bottom and warning level (LMyscmax, LMyscmin, LMyswitch).
struct MeterScale {
    int16_t max = 0, min = -80, sw = -10;
};

// Distance in pixels from the top of a bar of height bar_max down to a level value (1/40 dB
// below full scale), clamped to 0..bar_max.
int16_t level_position(uint16_t level, int16_t bar_max, const MeterScale& s);
// Distance from the top of the bar down to the warning level, clamped to 0..bar_max.
int16_t switch_position(int16_t bar_max, const MeterScale& s);

// The three fills of a bar, in drawing order green, red (when has_red), black.
struct BarFills {
    RECT green;
    bool has_red = false;
    RECT red;
    RECT black;
};
BarFills bar_fills(uint16_t level, RECT bar, int16_t texthight, const MeterScale& s);

// The hexagon of the peak-hold marker; shown is false below the bottom of the scale.
struct MarkerShape {
    bool shown = false;
    bool red = false; // at or above the warning level
    POINT points[6];
};
MarkerShape marker_shape(uint16_t level, RECT bar, int16_t texthight, const MeterScale& s);

// "OVR", "UFL" (below -150 dB) or the level in dB with one decimal ("0.0", "-10.0").
void level_text(uint16_t level, uint16_t ovr, char* buffer, size_t size);
// The opaque box of a level text centred at x with its top at y.
RECT level_text_box(int16_t x, int16_t y, int16_t textbr, int16_t texthight);

// The marks and labels of the dB scale across n bars like firstbar, dist pixels apart.
struct ScaleLabel {
    int16_t x = 0, y = 0; // right end and top of the text
    char text[8] = {};
};
struct ScaleLine {
    int16_t x1 = 0, x2 = 0, y = 0; // from x1 up to but excluding x2
};
struct ScalePlan {
    std::vector<ScaleLabel> labels;
    std::vector<ScaleLine> lines; // in drawing order
};
ScalePlan scale_plan(int16_t n, RECT firstbar, int16_t dist, int16_t text, int16_t texthight,
                     const MeterScale& s);
