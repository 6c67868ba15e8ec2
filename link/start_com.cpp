// The link start of a function in the program: the two tries of the link, then the notifications
// to the window, or the warning when the port is not available or the unit does not answer.
#include "link/link.h"

#include "base/program.h"
#include "link/no_data.h"
#include "platform/comm.h"
#include "platform/user.h"

#include <string>

const char* const kPortNotAvailableText =
    "Selected COM-Port is not available.\nCheck setup or stop other applications\n using this port!";
const char* const kNoResponseText = "DSP-Hardware does not respond.\nCheck power supply and RS232-cable!";

void link_warning(HWND hWnd, const char* text) {
    user::message_beep(MB_ICONEXCLAMATION);
    user::message_box(hWnd, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

int16_t StartCom(HWND hWnd, const FunctionLink& link) {
    if (!Open_Port()) {
        // What the driver knows of the failure follows the warning's text on a line of its own.
        const std::string detail = comm::last_failure();
        link_warning(hWnd, detail.empty() ? kPortNotAvailableText : (std::string(kPortNotAvailableText) + "\n" + detail).c_str());
        return 1;
    }
    if (Boot_Tries(link)) {
        comm::enable_comm_notification(serial_link.idComDev, hWnd, link.threshold, -1);
        comm::get_comm_error(serial_link.idComDev, nullptr);
        Watchdog_Feed();
        NoData_LinkUp(link.record_ms);
        serial_link.RS232activ = 1;
        return 0;
    }
    EndComm();
    BootIdle();
    link_warning(hWnd, kNoResponseText);
    return 2;
}
