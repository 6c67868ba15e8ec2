// The shared display values of the level displays.
#include "meters/meter_display.h"

MeterDisplay disp;

void reset_meter_display() {
    disp = MeterDisplay{};
}
