// Level-to-pixel geometry of bars, markers, level texts and the dB scale.
#include "base/meter_geometry.h"

#include <algorithm>
#include <cstdio>

namespace {

// Narrows only after clamping, so a large quotient cannot wrap. The lower bound is tested last, so
// a negative bar_max gives 0.
int16_t clamp_to_bar(int64_t v, int16_t bar_max) {
    if (v > bar_max) v = bar_max;
    if (v < 0) v = 0;
    return int16_t(v);
}

} // namespace

// Larger values are quieter and lie further down. With the scale 0 to -80 dB and a bar of 160
// pixels, skal is 3200, and level 400 (-10 dB) gives 160 * 400 / 3200 = 20 pixels from the top.
int16_t level_position(uint16_t level, int16_t bar_max, const MeterScale& s) {
    // 32-bit arithmetic in the original form; done in 64 bits so that no bar size can overflow.
    const int64_t skal = (int64_t(s.max) - s.min) * 40;
    if (skal == 0) return bar_max; // degenerate scale: nothing is lit
    const int64_t bar_level = int64_t(bar_max) * (40 * int64_t(s.max) + level) / skal;
    return clamp_to_bar(bar_level, bar_max);
}

int16_t switch_position(int16_t bar_max, const MeterScale& s) {
    const int64_t skal = (int64_t(s.max) - s.min) * 40;
    if (skal == 0) return 0;
    // The span from the top to the warning level is a 16-bit product.
    const int16_t span = int16_t(uint16_t(int(s.max) - s.sw) * 40u);
    // With the scale 0 to -80 dB, warning level -10 and 160 pixels, span is 400 and the result 20,
    // the same pixel that level_position gives for level 400.
    return clamp_to_bar(int64_t(bar_max) * span / skal, bar_max);
}

// Example: a bar from 0 to 160, text height 16, default scale and level 200 (-5 dB) give bar_level
// 10 and bar_switch 20. Green then covers 20 to 161, red 10 to 21 and black -4 to 10. A GDI
// rectangle leaves out its right and bottom edges, hence the + 1 on the lower ends of green and
// red.
BarFills bar_fills(uint16_t level, RECT bar, int16_t texthight, const MeterScale& s) {
    const int16_t bar_max = int16_t(bar.bottom - bar.top);
    const int16_t bar_level = level_position(level, bar_max, s);
    const int16_t bar_switch = switch_position(bar_max, s);
    BarFills f;
    f.green = {bar.left, int16_t(bar.top + std::max(bar_level, bar_switch)), bar.right,
               int16_t(bar.bottom + 1)};
    if (bar_level < bar_switch) {
        f.has_red = true;
        f.red = {bar.left, int16_t(bar.top + bar_level), bar.right, int16_t(bar.top + bar_switch + 1)};
    }
    // The unlit part reaches a quarter text height above the bar, over the previous marker.
    f.black = {bar.left, int16_t(bar.top - texthight / 4), bar.right, int16_t(bar.top + bar_level)};
    return f;
}

MarkerShape marker_shape(uint16_t level, RECT bar, int16_t texthight, const MeterScale& s) {
    MarkerShape m;
    // The limits are 16-bit products compared unsigned, as the levels are.
    if (level > uint16_t(-40 * int(s.min))) return m;
    m.shown = true;
    // A smaller value is a louder level: with a warning level of -10 the limit is 400, and levels
    // 0 to 400 are red.
    m.red = level <= uint16_t(-40 * int(s.sw));
    const int16_t yc = int16_t(bar.top + level_position(level, int16_t(bar.bottom - bar.top), s));
    const int16_t w = int16_t((bar.right - bar.left) / 5);
    // A sixth of the text height stays within the quarter that bar_fills blackens above the bar,
    // so the next bar drawing also erases a marker standing at the very top.
    const int16_t h = int16_t(texthight / 6);
    const int16_t yb = std::min(int16_t(yc + h), bar.bottom); // only the lower half stays in the bar
    // The points run clockwise from the upper left corner; points 2 and 5 are the side tips at the
    // height of the level.
    m.points[0] = {int16_t(bar.left + w), int16_t(yc - h)};
    m.points[1] = {int16_t(bar.right - w), int16_t(yc - h)};
    m.points[2] = {int16_t(bar.right - 1), yc};
    m.points[3] = {int16_t(bar.right - w), yb};
    m.points[4] = {int16_t(bar.left + w), yb};
    m.points[5] = {int16_t(bar.left + 1), yc};
    return m;
}

void level_text(uint16_t level, uint16_t ovr, char* buffer, size_t size) {
    // An overload takes precedence over the level, whatever its value.
    if (ovr) {
        std::snprintf(buffer, size, "OVR");
    } else if (level > 6000) {
        std::snprintf(buffer, size, "UFL");
    } else {
        float db = -float(level) / 40.0f;
        // Level 0 needs this too, because negating a float zero gives -0.0. Level 2 (-0.05) still
        // reads 0.0, level 3 (-0.075) does not.
        if (db > -0.06f) db = 0.0f; // the two smallest steps read 0.0, never -0.0
        std::snprintf(buffer, size, "%.1f", double(db));
    }
}

// Both halves are rounded down, so an odd textbr of 41 gives a box 40 wide.
RECT level_text_box(int16_t x, int16_t y, int16_t textbr, int16_t texthight) {
    return {int16_t(x - textbr / 2), y, int16_t(x + textbr / 2), int16_t(y + texthight)};
}

ScalePlan scale_plan(int16_t n, RECT firstbar, int16_t dist, int16_t text, int16_t texthight,
                     const MeterScale& s) {
    ScalePlan plan;
    // Also keeps the division below from a zero range; the caller gets empty lists.
    if (s.max <= s.min) return plan;                                                   // no scale to draw
    const float yscdst = float(firstbar.top - firstbar.bottom) / float(s.max - s.min); // pixels per dB, < 0
    const int barbr = firstbar.right - firstbar.left;
    const int lowest = s.min - s.max;
    const float p20 = -20.0f * yscdst;
    // i is in dB relative to the top of the scale, so it is 0 or negative. At -2 pixels per dB, i
    // = -20 lies 40 pixels below top.
    auto mark_y = [&](int i, int top) { return int16_t(int(float(i) * yscdst) + top); };
    auto line = [&](int x1, int x2, int y) { plan.lines.push_back({int16_t(x1), int16_t(x2), int16_t(y)}); };

    for (int j = 0; j < n; ++j) {
        const int left = firstbar.left + j * (barbr + dist);
        const int right = firstbar.right + j * (barbr + dist);
        const int top = firstbar.top, bottom = firstbar.bottom;
        // Counts up from the bottom of the scale in tens; the labels belong to the first bar only,
        // the lines to each bar.
        for (int i = lowest; i <= 0; i += 10) {
            if (j == 0 && text) {
                // Thins the labels by the pixels that 20 dB take. With p20 = 40, a text height of
                // 16 allows each ten, 24 only multiples of 20 below the top, and 40 only the two
                // ends.
                const bool room =
                    (p20 > 2 * texthight || i % 20 == 0) && (p20 > texthight || i == lowest || i == 0);
                if (room) {
                    int yshift = texthight / 2;
                    // The two end labels move one pixel inwards: the bottom one up, the top one
                    // down.
                    if (i == lowest) yshift += 1;
                    if (i == 0) yshift -= 1;
                    ScaleLabel label;
                    label.x = int16_t(left - (7 * barbr) / 10);
                    label.y = int16_t(mark_y(i, top) - yshift);
                    // Adds the top of the scale back: i = -20 under a maximum of 10 is labelled
                    // "-10".
                    std::snprintf(label.text, sizeof label.text, "%i", i + s.max);
                    plan.labels.push_back(label);
                }
            }
            // The lowest mark takes the bar's bottom itself, so rounding in the float product
            // cannot shift it. With an even dist, the marks of neighbouring bars join into one
            // line.
            line(left - dist / 2, right + dist / 2, i == lowest ? bottom : mark_y(i, top));
        }
        // Finer marks appear only when they are at least 5 pixels apart. At 2 pixels per dB the 5
        // dB marks are 10 apart and drawn, while the 1 dB marks are left out.
        if (-5.0f * yscdst >= 5.0f)
            for (int i = lowest + 5; i < 0; i += 5)
                line(left - dist / 4, right + dist / 4, mark_y(i, top));
        if (-yscdst >= 5.0f)
            for (int i = lowest + 1; i < 0; i += 1)
                line(left - (3 * dist) / 20, right + (3 * dist) / 20, mark_y(i, top));
    }
    return plan;
}
