// The serial receive loop of the level meters.
#include "meters/level_receive.h"

#include "link/link.h"
#include "platform/comm.h"
#include "platform/user.h"
#include "shell/settings.h"
#include "shell/shell.h"

void receive_level_bytes(HWND hWnd, void (*take)(HWND, uint8_t, const MeterParams&)) {
    if (settings.AlwaysTop) user::bring_to_top(shell.hKIVWnd);
    comm::get_comm_error(com.idComDev, nullptr); // the driver's error of the last notification
    const MeterParams p = current_meter_params();
    uint8_t b = 0;
    // A negative count is a byte read together with a driver error: it is processed as well.
    while (comm::read_comm(com.idComDev, &b, 1) != 0)
        take(hWnd, b, p);
}
