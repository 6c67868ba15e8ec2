// meterlab's own state: the main window, cursors, the function and the peak meter's receive state.
// The scale, overload, port and font settings are the shared settings that the meter drawing and
// the port primitives read; meterlab keeps them only while it runs.
#pragma once

#include "meters/level_record.h"
#include "platform/types.h"
#include "platform/user.h"

#include <cstdint>

constexpr const char* kLabCaption = "OXA KIV 1 Testprogramm";

// Function values
constexpr uint16_t LAB_NONE = 0, LAB_PEAK = 1;

struct MeterlabState {
    user::HINSTANCE hInst = 0;
    HWND hKIVWnd = 0;
    HCURSOR hArrow = 0, hHour = 0;
    uint16_t functsel = LAB_NONE;
    uint16_t HoldTime = 40; // peak hold in records; nothing changes it
    LevelMeterState meter;  // the peak meter's receive state, kept over restarts
};
extern MeterlabState lab;
// The state at program start, the shared settings and link state included.
void reset_meterlab_state();

// The settings the record parser reads: OverMax and IgnErr, with the hold time.
MeterParams lab_meter_params();
