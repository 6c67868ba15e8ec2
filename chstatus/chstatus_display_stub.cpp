// Placeholder for the table drawing of the channel status display: draws nothing until the
// display is built (that file replaces this one).
#include "chstatus/chstatus_display.h"

void Table_ChStatus(gdi::HDC, uint16_t) {}
