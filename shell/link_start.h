// Starting a function's link the way the program does: in demo mode without the unit, otherwise
// through StartCom, with the demo question after a failure.
#pragma once

#include "link/images.h"
#include "platform/types.h"

#include <cstdint>

// Demo mode: waits 2 s and sets the demo timer to 50 ms. Otherwise StartCom; after a failure the
// user is asked whether to run in demo mode, and Yes switches it on for the run (result 0).
// 0: link up or demo mode; 1: port not available, demo declined; 2: no answer, demo declined.
int16_t StartLink(HWND hWnd, const FunctionLink& link);
