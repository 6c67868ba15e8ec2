// The serial link to the unit: reset by DTR, program download, answer check, closing with the
// idle program.
#pragma once

#include "link/images.h"
#include "platform/types.h"

#include <cstdint>

struct LinkState {
    int16_t idComDev = -1;   // open port, -1 when none
    uint16_t RS232activ = 0; // 1 while a function's link is up
};
extern LinkState serial_link;
void reset_link_state();

// Opens the port of the settings, boots link's program (two tries) and switches the port's
// notifications to hWnd at link's threshold. 0: link up; 1: port not available; 2: no answer
// (the port is closed again and the idle program sent). Each failure has shown its warning; the
// demo question is the caller's.
int16_t StartCom(HWND hWnd, const FunctionLink& link);
void EndComm();
void BootIdle();
void reset();
void SendImage(const uint8_t* image, uint16_t length);
void cxmit(uint8_t byte);
void ixmit(uint16_t word);
void Sleep60();
void SleepMs(int16_t ms);

// The pieces of a link start, for a program that starts its link its own way.
// The warnings, shown with the system's default caption and the exclamation icon.
extern const char* const kPortNotAvailableText;
extern const char* const kNoResponseText;
void link_warning(HWND hWnd, const char* text);
// Sets the open port to COMPort + ":" + rate_and_format ("4800,n,8,1"); the download mode is
// COMPort + ":" + COMBaud + ",n,8,2".
void set_port_mode(const char* rate_and_format);
void set_download_mode();
// Waits up to 59 ms for the first two bytes of the freshly booted program.
bool answer_arrived();
// Opens the port of the settings (COMPort) into idComDev with the link's queue sizes; false when
// it is not available (idComDev is then -1).
bool Open_Port();
// The tries of a link start on the open port: at most two, each the download of link's program at
// the download rate, the switch to 4800 baud, the flush, the zero bytes where link asks for them
// and the answer check. true when the unit answered; its answer waits in the receive queue.
bool Boot_Tries(const FunctionLink& link);
