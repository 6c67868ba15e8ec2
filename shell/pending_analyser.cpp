// Placeholders for the analyser, its files, dialogs and printing until they are built.
#include "shell/pending_ops.h"

AnalyserControls analyser_controls;

void Paint_Analyser(HWND hWnd) { validate_empty_paint(hWnd); }
void Rec_Analyser(HWND) {}
void Demo_Analyser(HWND) {}
void Start_Analyser(HWND) {}
void Start_FileViewer(HWND) {}
uint16_t Stop_Analyser(HWND) { return 1; }
void Ctl_Analyser(HWND, UINT, WPARAM, LPARAM) {}
uint16_t Reset_Analyser(HWND, uint16_t) { return 1; }
void Draw_TimeWindow(gdi::HDC) {}
void Draw_Timestep(gdi::HDC, uint16_t, uint16_t, uint16_t) {}
void Date_Text(char* buffer) { buffer[0] = 0; }

void FileOpen(HWND) {}
uint16_t FileSave(HWND, uint16_t) { return 0; }
int COMMENT(HWND, UINT, WPARAM, LPARAM) { return 0; }
int STATISTICS(HWND, UINT, WPARAM, LPARAM) { return 0; }
