// The RMS level meter (16 bit): RMS and peak bars of both channels with peak hold and overload.
#pragma once

#include "link/level_record.h"
#include "platform/types.h"

// Receive state, and the demo's own state with its 13-tick cycle counter. Both live for the run
// and are not reset when the function starts again.
extern LevelRMSState rmsmeter;
extern LevelRMSState rmsdemo;
extern uint16_t rmsdemocycle;
void reset_level_rms();

// WM_PAINT: scale, legends and frames; sets the layout.
void Paint_LevelRMS(HWND hWnd);
// Serial notification: drains the receive queue and draws every accepted record.
void Rec_LevelRMS(HWND hWnd);
// Demo timer tick.
void Demo_LevelRMS(HWND hWnd);

// The receive path of one byte: parse; for an accepted record feed the watchdog and draw.
void rms_receive_byte(HWND hWnd, uint8_t b, const MeterParams& p);
// Draws the values, bars and markers of a state (error: the error display instead of values).
void draw_rms_levels(HWND hWnd, const LevelRMSState& s, bool error);
