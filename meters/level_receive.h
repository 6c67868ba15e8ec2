// The serial receive loop that both level meters share.
#pragma once

#include "link/level_record.h"
#include "platform/types.h"

#include <cstdint>

// One serial notification of a level meter: drains the port (link/port_drain.h) and hands every
// waiting byte to take, with the settings as they are for this notification.
void receive_level_bytes(HWND hWnd, void (*take)(HWND, uint8_t, const MeterParams&));
