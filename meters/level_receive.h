// The serial receive loop that both level meters share.
#pragma once

#include "meters/level_record.h"
#include "platform/types.h"

#include <cstdint>

// One serial notification of a level meter: brings the window to the top when Always On Top is
// set, clears the port's error state, then hands every waiting byte to take, with the settings
// as they are for this notification.
void receive_level_bytes(HWND hWnd, void (*take)(HWND, uint8_t, const MeterParams&));
