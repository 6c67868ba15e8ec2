// meterlab's state and its start values.
#include "meterlab/meterlab.h"

#include "base/settings.h"
#include "link/link.h"

MeterlabState lab;

void reset_meterlab_state() {
    lab = MeterlabState{};
    reset_settings();
    reset_link_state();
    serial_link.idComDev = 0; // meterlab marks a closed port with 0
}

MeterParams lab_meter_params() {
    return {settings.OverMax, lab.HoldTime, settings.IgnErr};
}
