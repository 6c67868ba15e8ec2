// meterlab's own state: the main window, cursors, the function and the peak meter's receive state.
// The scale, overload, port and font settings are the shared settings that the meter drawing and
// the port primitives read; meterlab keeps them only while it runs.
#pragma once

#include "link/level_record.h"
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
    uint16_t HoldTime = 40;   // peak hold in records; nothing changes it
    uint16_t WatchdogCT = 0;  // watchdog ticks since the last accepted record
    uint16_t ID_Watchdog = 1; // the window's only timer
    LevelMeterState meter;    // the peak meter's receive state, kept over restarts
};
extern MeterlabState lab;
// The state at program start, the shared settings and link state included.
void reset_meterlab_state();

// The settings the record parser reads: OverMax and IgnErr, with the hold time.
MeterParams lab_meter_params();

// The program's operations. They bear the names of the measuring program's, in a namespace of
// their own: meterlab is a program of its own with the same roles.
namespace meterlab {

int WinMain(user::HINSTANCE hInstance, user::HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow);
int InitApplication(user::HINSTANCE hInstance);
int InitInstance(user::HINSTANCE hInstance, int nCmdShow);
LRESULT MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// 0: the meter runs; 1: the peak meter for 0, 0 for any other function value.
uint16_t KIV_Paint(HWND hWnd);
// Stops the meter: clears the window, closes the link, back to No Operation.
uint16_t End_Funct(HWND hWnd);
// "OXA KIV 1 Testprogramm - No Operation" or " - Peak Level Meter".
void WindowText(HWND hWnd);
// One tick of the 500 ms watchdog: the fourth without a record restarts the link.
void Watchdog(HWND hWnd);

// 0: link up; 1: port not available or the DSK file failed; 2: the unit did not answer.
int16_t StartCom(HWND hWnd);
void EndComm();

void Paint_LevelPeak(HWND hWnd);
void Rec_LevelPeak(HWND hWnd);

int LMSetup(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int HWSetup(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int About(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void FontSetup(HWND hWnd);

} // namespace meterlab
