// The peak level meter (24 bit): peak bars of both channels with peak hold and overload.
#pragma once

#include "link/level_record.h"
#include "platform/types.h"

// Receive state, and the demo's own state with its 13-tick cycle counter. Both live for the run
// and are not reset when the function starts again.
extern LevelMeterState peakmeter;
extern LevelMeterState peakdemo;
extern uint16_t peakdemocycle;
void reset_level_peak();

// WM_PAINT: scale, legends and frames; sets the layout.
void Paint_LevelPeak24(HWND hWnd);
// Serial notification: drains the receive queue and draws every accepted record.
void Rec_LevelPeak24(HWND hWnd);
// Demo timer tick.
void Demo_LevelPeak24(HWND hWnd);

// The receive path of one byte: parse; for an accepted record feed the watchdog and draw.
void peak_receive_byte(HWND hWnd, uint8_t b, const MeterParams& p);
// Draws the values, bars and markers of a state (error: the error display instead of values).
void draw_peak_levels(HWND hWnd, const LevelMeterState& s, bool error);
