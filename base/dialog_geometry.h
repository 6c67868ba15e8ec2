// Where a dialog goes when it is centred on the main window.
#pragma once

#include "platform/types.h"

// Top-left corner for a dialog of rectangle dialog centred on main: half the difference of the
// sizes, halved toward zero, and never left of or above the screen's origin.
POINT centred_origin(const RECT& main, const RECT& dialog);
