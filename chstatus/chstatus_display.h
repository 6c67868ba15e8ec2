// The channel status display's drawing of the table (grid, header and cell texts).
#pragma once

#include "platform/gdi.h"

#include <cstdint>

// Draws the grid, the header and every cell text of chstat. printer 0: the window, with the
// context set up here (button face background, text mapping, scrolled origin); printer 1: a
// printer page whose mapping and origin the caller has set.
void Table_ChStatus(gdi::HDC hDC, uint16_t printer);
