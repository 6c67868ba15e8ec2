// Reading the open port's receive queue for the receive operations.
#include "link/port_drain.h"

#include "link/link.h"
#include "link/no_data.h"
#include "platform/comm.h"

#include <algorithm>

void Port_ClearError() { comm::get_comm_error(serial_link.idComDev, nullptr); }

int Port_ReadBlock(uint8_t* buffer, int size) {
    if (serial_link.idComDev < 0 || size <= 0) return 0;
    int n = comm::read_comm(serial_link.idComDev, buffer, size);
    if (n < 0) {
        // An error was pending: the bytes were taken all the same; clear it and go on.
        comm::get_comm_error(serial_link.idComDev, nullptr);
        n = std::min(-n, size);
    }
    if (n > 0) NoData_Bytes(uint32_t(n));
    return n;
}
