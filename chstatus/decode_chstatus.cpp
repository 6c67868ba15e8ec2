// Decode_ChStatus: a record's blocks into the display model, then the value cells redrawn.
#include "base/settings.h"
#include "chstatus/chstatus.h"
#include "chstatus/chstatus_display.h"

void Decode_ChStatus(gdi::HDC hDC, const uint8_t* block1, const uint8_t* block2, const uint8_t* alt1,
                     const uint8_t* alt2, uint32_t count, uint8_t status) {
    chstat = ChStatus_Decode(block1, block2, alt1, alt2, count, status, settings.IgnErr);
    Table_ChStatus(hDC, 0);
}
