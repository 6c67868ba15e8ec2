// meterlab's link to the unit: its program from the DSK file, two tries, no demo mode and no idle
// program; a closed port is 0.
#include "base/settings.h"
#include "link/link.h"
#include "meterlab/dsk_loader.h"
#include "meterlab/meterlab.h"
#include "platform/comm.h"
#include "platform/user.h"

namespace meterlab {
namespace {

constexpr uint16_t kRxQueue = 4096, kTxQueue = 16;
// Two records of 18 bytes and their sync bytes.
constexpr int kThreshold = 36;

} // namespace

int16_t StartCom(HWND hWnd) {
    const int id = comm::open_comm(settings.COMPort, kRxQueue, kTxQueue);
    if (id < 0) {
        link_warning(hWnd, kPortNotAvailableText);
        serial_link.idComDev = 0;
        return 1;
    }
    serial_link.idComDev = int16_t(id);
    bool answered = false;
    for (int attempt = 0; attempt < 2 && !answered; ++attempt) {
        set_download_mode();
        if (load_DSK(level16_dsk_path().c_str()) != 0) return 1; // the caller's End_Funct closes the port
        Sleep60();
        set_port_mode("4800,n,8,1");
        comm::flush_comm(serial_link.idComDev, 1);
        answered = answer_arrived();
    }
    if (!answered) {
        EndComm();
        link_warning(hWnd, kNoResponseText);
        return 2;
    }
    comm::enable_comm_notification(serial_link.idComDev, hWnd, kThreshold, -1);
    comm::get_comm_error(serial_link.idComDev, nullptr);
    lab.WatchdogCT = 0;
    serial_link.RS232activ = 1;
    return 0;
}

void EndComm() {
    if (serial_link.idComDev == 0) return;
    serial_link.RS232activ = 0;
    reset();
    comm::close_comm(serial_link.idComDev);
    serial_link.idComDev = 0;
    Sleep60();
}

} // namespace meterlab
