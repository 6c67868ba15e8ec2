// The serial receive operation of the level meters.
#include "meters/level_receive.h"

#include "link/port_drain.h"

void receive_level_bytes(HWND hWnd, void (*take)(HWND, uint8_t, const MeterParams&)) {
    const MeterParams p = current_meter_params();
    Drain_Port([&](uint8_t b) { take(hWnd, b, p); });
}
