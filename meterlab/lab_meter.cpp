// meterlab's peak level meter: the shared peak meter page, and the receive of its own records.
#include "link/port_drain.h"
#include "meterlab/level16_record.h"
#include "meterlab/meterlab.h"
#include "meters/level_peak.h"

namespace meterlab {

void Paint_LevelPeak(HWND hWnd) { Paint_LevelPeak24(hWnd); }

void Rec_LevelPeak(HWND hWnd) {
    const MeterParams p = lab_meter_params();
    Drain_Port([&](uint8_t b) {
        if (level16_byte(lab.meter, b, p)) {
            lab.WatchdogCT = 0;
            draw_peak_levels(hWnd, lab.meter, error_shown(lab.meter, p));
        }
        peak_fall(lab.meter, 2);
    });
}

} // namespace meterlab
