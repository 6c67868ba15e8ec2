// Function switching: selecting and stopping functions, routing paint, receive and timer events to
// the current function, the link watchdog and the default window positions.
#pragma once

#include "platform/types.h"

// Selects function n (0..6) as the menu commands do.
void SelectFunction(HWND hWnd, uint16_t n);
// Stops the current function; 0 when a stop check was cancelled, else 1 (functsel is then 0).
uint16_t End_Funct(HWND hWnd);
// Paints the current function; 0 for a value outside 0..6.
uint16_t KIV_Paint(HWND hWnd);
void SetPosition(HWND hWnd);
// WM_COMMNOTIFY accepted for the open port; returns false when the message is to pass on.
bool Receive_Funct(HWND hWnd);
// WM_TIMER; returns false when the message is to pass on.
bool Timer_Funct(HWND hWnd, WPARAM id);
// The Print command: the function's printout, or the hardcopy of its tables.
void Hardcopy(HWND hWnd);
