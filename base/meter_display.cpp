// The shared display values of the level displays.
#include "base/meter_display.h"

MeterDisplay meter_display;

void reset_meter_display() {
    meter_display = MeterDisplay{};
}
