// The serial link to the unit: reset by DTR, program download, answer check, demo fallback,
// closing with the idle program.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct LinkState {
    int16_t idComDev = -1;   // open port, -1 when none
    uint16_t RS232activ = 0; // 1 while a function's link is up
    uint16_t WatchdogCT = 0; // watchdog ticks since the last accepted record
};
extern LinkState com;
void reset_link_state();

// 0: link up or demo mode; 1: port not available, demo declined; 2: no answer, demo declined.
int16_t StartCom(HWND hWnd);
void EndComm();
void BootIdle();
void reset();
void SendImage(const uint8_t* image, uint16_t length);
void cxmit(uint8_t byte);
void ixmit(uint16_t word);
void Sleep60();
void SleepMs(int16_t ms);
