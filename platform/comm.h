// Serial communications driver: ports COM1..COM4 with receive and transmit queues, line modes,
// DTR and receive notifications to a window.
#pragma once

#include "platform/types.h"

#include <string>

namespace comm {

// Failures of open_comm (negative results)
constexpr int IE_BADID = -1;    // no such port name
constexpr int IE_OPEN = -2;     // already open or held by another program
constexpr int IE_NOPEN = -3;    // not open
constexpr int IE_MEMORY = -4;   // queues cannot be allocated
constexpr int IE_DEFAULT = -5;  // bad mode
constexpr int IE_HARDWARE = -10; // the device cannot be opened

// Error bits reported by get_comm_error
constexpr int CE_RXOVER = 0x0001;  // receive queue overflow: the bytes beyond its room are lost
constexpr int CE_OVERRUN = 0x0002; // bytes came faster than the line's rate carries: those are lost
constexpr int CE_RXPARITY = 0x0004;
constexpr int CE_FRAME = 0x0008;
constexpr int CE_TXFULL = 0x0100;
constexpr int CE_IOE = 0x0400;     // the device failed or went away

// escape_comm_function
constexpr int SETDTR = 5, CLRDTR = 6;

// Line settings, as built from a mode string such as "COM2:19200,n,8,2".
struct DCB {
    int16_t Id = 0;
    uint32_t BaudRate = 0;
    uint8_t ByteSize = 8;
    char Parity = 'n'; // n, e, o, m, s
    uint8_t StopBits = 1; // 1 or 2
};

struct COMSTAT {
    uint16_t cbInQue = 0;  // bytes waiting in the receive queue
    uint16_t cbOutQue = 0; // bytes not yet sent
};

// Opens "COM1".."COM4"; returns the port id (>= 0) or an IE_* value.
int open_comm(const char* port_name, uint16_t rx_queue_size, uint16_t tx_queue_size);
// Parses "COMn:baud,parity,data,stop"; returns 0, or -1 for a malformed string.
int build_comm_dcb(const char* mode, DCB* dcb);
// Applies the line settings to the open port dcb->Id; 0 or a negative value.
int set_comm_state(const DCB* dcb);
// Queues bytes for sending; returns the number queued, negative on error.
int write_comm(int id, const void* data, int count);
// Takes up to count bytes from the receive queue; returns the number taken (0 when empty),
// negative when an error is pending (get_comm_error tells and clears it).
int read_comm(int id, void* buffer, int count);
// Returns and clears the error bits; fills *stat when it is not null.
int get_comm_error(int id, COMSTAT* stat);
// Waits until the transmit queue is empty, that is until every byte written has reached the
// transmitter (the byte it is shifting out is no longer queued), or until timeout_ms have passed.
// It ends when the queue empties, not at a clock tick. 0: the queue is empty; 1: the time ran
// out with bytes still queued; IE_NOPEN: no such open port.
int wait_transmit_empty(int id, uint32_t timeout_ms);
// queue 0: transmit, 1: receive.
int flush_comm(int id, int queue);
int escape_comm_function(int id, int function);
// Posts WM_COMMNOTIFY (wParam id, lParam CN_RECEIVE) to hWnd whenever the receive queue holds at
// least rx_threshold bytes after new bytes arrived. A threshold of -1 switches it off.
bool enable_comm_notification(int id, HWND hWnd, int rx_threshold, int tx_threshold);

// How the driver reaches the window manager: the hook tells window hWnd that port id has received
// bytes (the window manager posts WM_COMMNOTIFY with wParam id and lParam CN_RECEIVE) and returns
// false when the message could not be delivered, so that the driver tries again on its next tick.
// It is called on the driver's reader thread. Each window manager sets it when the program starts;
// until then no notification goes out.
using ReceiveHook = bool (*)(HWND hWnd, int id);
void set_receive_hook(ReceiveHook hook);
int close_comm(int id);
// true when the open port's line went away (the device failed or hung up, the network port's
// server closed): nothing more will arrive until it is opened again.
bool port_hung_up(int id);
// What the driver last failed to do, for the user: the device, what failed and the system's reason
// ("/dev/ttyUSB0: open failed: Permission denied"); "" when nothing failed since the last
// successful open. Every failure also leaves a line on standard error.
std::string last_failure();
void forget_failure();

} // namespace comm
