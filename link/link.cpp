// The serial link to the unit: DTR reset, byte-wise download, answer check with one retry,
// closing with a reset, and the idle program.
#include "link/link.h"

#include "base/settings.h"
#include "link/images.h"
#include "link/no_data.h"
#include "platform/comm.h"
#include "platform/kernel.h"

#include <cstdio>

LinkState serial_link;

namespace {

constexpr uint16_t kRxQueue = 4096, kTxQueue = 16;
constexpr uint32_t kAnswerMs = 59;
// A byte that has not left the transmit queue after this long is given up on; until the queue is
// seen empty again the following bytes are written without waiting, so a stuck port delays a
// download by this much once instead of once per byte.
constexpr uint32_t kTransmitBoundMs = 1000;
bool g_tx_stalled = false;

int16_t open_port() {
    int id = comm::open_comm(settings.COMPort, kRxQueue, kTxQueue);
    return id < 0 ? int16_t(-1) : int16_t(id);
}

} // namespace

void set_port_mode(const char* rate_and_format) {
    char mode[32];
    snprintf(mode, sizeof mode, "%s:%s", settings.COMPort, rate_and_format);
    comm::DCB dcb;
    if (comm::build_comm_dcb(mode, &dcb) != 0) return; // a bad rate in the settings: the unit stays silent
    dcb.Id = serial_link.idComDev;
    comm::set_comm_state(&dcb);
}

void set_download_mode() {
    char format[16];
    snprintf(format, sizeof format, "%s,n,8,2", settings.COMBaud);
    set_port_mode(format);
}

bool answer_arrived() {
    uint32_t start = kernel::get_tick_count();
    for (;;) {
        comm::COMSTAT stat;
        comm::get_comm_error(serial_link.idComDev, &stat);
        if (stat.cbInQue >= 2) return true;
        uint32_t now = kernel::get_tick_count();
        if (now - start >= kAnswerMs) return false;
        kernel::wait_ticks(now, 1);
    }
}

void reset_link_state() {
    serial_link = LinkState{};
    g_tx_stalled = false;
}

void SleepMs(int16_t ms) {
    if (ms <= 0) return;
    kernel::wait_ticks(kernel::get_tick_count(), uint32_t(ms));
}

void Sleep60() { kernel::wait_ticks(kernel::get_tick_count(), 56); }

void reset() {
    comm::escape_comm_function(serial_link.idComDev, comm::CLRDTR);
    Sleep60();
    comm::escape_comm_function(serial_link.idComDev, comm::SETDTR);
    Sleep60();
}

void cxmit(uint8_t byte) {
    uint32_t start = kernel::get_tick_count();
    for (;;) {
        int n = comm::write_comm(serial_link.idComDev, &byte, 1);
        if (n < 0) return; // the port failed: nothing will drain
        if (n == 1) break;
        // The device's buffer is full: wait for room, within the bound.
        uint32_t now = kernel::get_tick_count();
        if (g_tx_stalled || now - start >= kTransmitBoundMs) {
            g_tx_stalled = true;
            return;
        }
        kernel::wait_ticks(now, 1);
    }
    for (bool driver_woke_us = false;;) {
        comm::COMSTAT stat;
        comm::get_comm_error(serial_link.idComDev, &stat);
        if (stat.cbOutQue == 0) {
            g_tx_stalled = false;
            return;
        }
        uint32_t now = kernel::get_tick_count();
        if (g_tx_stalled || now - start >= kTransmitBoundMs) {
            g_tx_stalled = true;
            return;
        }
        if (driver_woke_us) {
            // The driver said empty and the status still counts bytes: look again a tick later.
            kernel::wait_ticks(now, 1);
            driver_woke_us = false;
            continue;
        }
        // The driver wakes us when the queue empties: a byte takes 1.15 ms at 9600 baud, so
        // waiting for the next millisecond tick would cost almost a second per download.
        int waited = comm::wait_transmit_empty(serial_link.idComDev, kTransmitBoundMs - (now - start));
        if (waited == 1) {
            g_tx_stalled = true; // the bound passed while waiting
            return;
        }
        driver_woke_us = waited == 0;
        if (!driver_woke_us) kernel::wait_ticks(now, 1);
    }
}

void ixmit(uint16_t word) {
    cxmit(uint8_t(word & 0xFF));
    cxmit(uint8_t(word >> 8));
}

void SendImage(const uint8_t* image, uint16_t length) {
    reset();
    for (uint16_t i = 0; i < length; ++i) cxmit(image[i]);
}

bool Open_Port() {
    serial_link.idComDev = open_port();
    g_tx_stalled = false;
    return serial_link.idComDev >= 0;
}

bool Boot_Tries(const FunctionLink& link) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        set_download_mode();
        SendImage(link.image->bytes, link.image->length);
        Sleep60();
        set_port_mode("4800,n,8,1");
        comm::flush_comm(serial_link.idComDev, 1);
        if (link.zero_bytes)
            for (int i = 0; i < 4; ++i) cxmit(0x00);
        if (answer_arrived()) return true;
    }
    return false;
}

void EndComm() {
    NoData_LinkDown();
    if (serial_link.idComDev == -1) return;
    serial_link.RS232activ = 0;
    reset();
    comm::close_comm(serial_link.idComDev);
    serial_link.idComDev = -1;
    Sleep60();
}

void BootIdle() {
    int16_t id = open_port();
    if (id < 0) return;
    serial_link.idComDev = id;
    g_tx_stalled = false;
    set_download_mode();
    SendImage(IdleImage.bytes, IdleImage.length);
    Sleep60();
    comm::close_comm(serial_link.idComDev);
    serial_link.idComDev = -1;
}
