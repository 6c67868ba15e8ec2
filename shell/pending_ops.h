// Operations of the measuring functions, files, printing and the setup dialogs
// that the shell calls and that are not built yet. Each placeholder draws nothing and reads
// nothing, so switching between functions stays intact. A module that builds the real
// operations removes their placeholders (shell/pending_<module>.cpp) and declarations here and
// the shell includes the module's own header instead.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>

// A placeholder paint draws nothing but still validates the window, so that it is not asked to
// paint again.
inline void validate_empty_paint(HWND hWnd) {
    gdi::PAINTSTRUCT ps;
    gdi::begin_paint(hWnd, &ps);
    gdi::end_paint(hWnd, &ps);
}

// Error and level analyser and file viewer
struct AnalyserControls {
    uint16_t AcqState = 0; // 0 idle, 1 running, 2 stopped
    HWND hStartBtn = 0, hStopBtn = 0, hResetBtn = 0; // 0 when not created
    HWND hStepBar = 0;
};
extern AnalyserControls analyser_controls;
void Paint_Analyser(HWND hWnd);
void Rec_Analyser(HWND hWnd);
void Demo_Analyser(HWND hWnd);
void Start_Analyser(HWND hWnd);
void Start_FileViewer(HWND hWnd);
uint16_t Stop_Analyser(HWND hWnd); // 0: the user cancelled
void Ctl_Analyser(HWND hCtl, UINT message, WPARAM wParam, LPARAM lParam);
uint16_t Reset_Analyser(HWND hWnd, uint16_t redraw); // 0: the user cancelled
void Draw_TimeWindow(gdi::HDC hDC);
void Draw_Timestep(gdi::HDC hDC, uint16_t step, uint16_t withText, uint16_t withBars);
void Date_Text(char* buffer); // "dd.mm.yy, h:mm"

// Files, comments, statistics, printing
void FileOpen(HWND hWnd);
uint16_t FileSave(HWND hWnd, uint16_t askName); // 1 when written
int COMMENT(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int STATISTICS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int PageSetup(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void Hardcopy(HWND hWnd);
