// Layout of the level meter displays.
#include "meters/meter_layout.h"

void level_layout(MeterDisplay& d, int16_t cx, int16_t cy, int16_t yscbr, int16_t valuebr, int16_t texthight,
                  int nbars) {
    const int xlegbr = nbars * valuebr; // a value text over every bar
    d.cxClient = cx;
    d.cyClient = cy;
    d.texthight = texthight;
    d.spacebr = int16_t(texthight / 4);
    d.noxleg = cx < yscbr + xlegbr ? 1 : 0;
    d.noyscd = cx < yscbr + 80 ? 1 : 0;
    if (cy < 8 * texthight) d.noxleg = 1;

    // Vertical: value texts above, legends below (two rows on the RMS meter).
    int top, bottom;
    if (d.noxleg) {
        top = texthight - cy;
        bottom = -texthight;
    } else {
        top = 2 * texthight - cy;
        bottom = -(nbars == 4 ? 3 : 2) * texthight;
    }
    // Horizontal: the scale labels on the left; a wide area is narrowed to the texts and centred.
    int right = cx - 2 * d.spacebr;
    int left = d.noyscd ? 2 * d.spacebr : yscbr;
    if (right - left > xlegbr) {
        if (d.noyscd) {
            left = (cx - xlegbr) / 2;
            right = (cx + xlegbr) / 2;
        } else {
            left = (cx - xlegbr - yscbr) / 2 + yscbr;
            right = (cx + xlegbr + yscbr) / 2;
        }
    }
    d.level_bars = {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    d.barbr = int16_t((right - left) / (2 * nbars));
    for (int k = 0; k < nbars; ++k)
        d.bars[k] = {int16_t(left + ((4 * k + 1) * d.barbr) / 2), int16_t(top),
                     int16_t(left + ((4 * k + 3) * d.barbr) / 2), int16_t(bottom)};
}
