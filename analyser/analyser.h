// The error and level analyser and the file viewer (functions 4 and 6): the operations the shell,
// the files and printing call, and the child controls of the page.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>

// The page's child controls; a handle is 0 when the control does not exist (the file viewer has
// no buttons).
struct AnalyserControls {
    HWND hStartBtn = 0, hStopBtn = 0, hResetBtn = 0;
    HWND hStepBar = 0;           // the step scroll bar under the graph, range 0 ... 5999
    gdi::HFONT hBtnFont = nullptr; // the display font given to the buttons
};
extern AnalyserControls analyser_controls;

// Paint of functions 4 and 6: the whole page, the controls placed, the window's scroll bars set.
void Paint_Analyser(HWND hWnd);
// Serial notification of function 4: drains the port through the record decoder.
void Rec_Analyser(HWND hWnd);
// Demo tick of function 4.
void Demo_Analyser(HWND hWnd);
// After the link is up: an empty recording, the buttons and the step bar.
void Start_Analyser(HWND hWnd);
// The file viewer's start: an empty recording and the step bar, no buttons.
void Start_FileViewer(HWND hWnd);
// Stop check of functions 4 and 6: 0 when the user cancelled the save question.
uint16_t Stop_Analyser(HWND hWnd);
// WM_COMMAND of the three buttons, WM_HSCROLL of the step bar.
void Ctl_Analyser(HWND hCtl, UINT message, WPARAM wParam, LPARAM lParam);
// Empties the recording after the save question (SafeMode with unsaved data); 0 when the user
// cancelled or the save did not happen. redraw: the graph and the current step are drawn.
uint16_t Reset_Analyser(HWND hWnd, uint16_t redraw);

// The graph's axis and its 300 columns from ViewStart.
void Draw_TimeWindow(gdi::HDC hDC);
// One step's column in every strip; withText: the time text and the lamps; withBars: the level
// bars and texts of the step. Ends with the position markers.
void Draw_Timestep(gdi::HDC hDC, uint16_t step, uint16_t withText, uint16_t withBars);
// The two position markers at CurStep.
void Draw_TimeMarker(gdi::HDC hDC);

// The local date and time: "dd.mm.yy, h:mm" (at least 16 characters of room).
void Date_Text(char* buffer);
