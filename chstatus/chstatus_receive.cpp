// The channel status display's receive operation: drains the port's receive queue into the
// record parser.
#include "base/program.h"
#include "chstatus/chstatus_display.h"
#include "link/port_drain.h"

void Rec_ChStatus(HWND hWnd) {
    Watchdog_Feed(); // every notification feeds the watchdog, and every accepted record again
    Drain_Port([hWnd](uint8_t b) { ChStatus_Feed(hWnd, &b, 1); });
}
