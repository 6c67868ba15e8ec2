// The channel status display's receive operation: drains the port's receive queue into the
// record parser.
#include "chstatus/chstatus_display.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/user.h"
#include "shell/settings.h"
#include "shell/shell.h"

#include <algorithm>

void Rec_ChStatus(HWND hWnd) {
    if (settings.AlwaysTop) user::bring_to_top(shell.hKIVWnd);
    comm::get_comm_error(com.idComDev, nullptr);
    com.WatchdogCT = 0;
    uint8_t buffer[256];
    for (;;) {
        int n = comm::read_comm(com.idComDev, buffer, int(sizeof buffer));
        if (n < 0) {
            // An error was pending: the bytes were taken all the same; clear it and go on.
            comm::get_comm_error(com.idComDev, nullptr);
            n = std::min(-n, int(sizeof buffer));
        }
        if (n == 0) break;
        ChStatus_Feed(hWnd, buffer, n);
    }
}
