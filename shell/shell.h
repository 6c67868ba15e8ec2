// Program entry, the main window procedure and the shell's state: the current function, demo
// mode, timers, cursors and the comments of each function.
#pragma once

#include "platform/types.h"
#include "platform/user.h"

// Function values (functsel)
constexpr uint16_t FUNC_NONE = 0, FUNC_RMS = 1, FUNC_CHSTATUS = 2, FUNC_PEAK = 3, FUNC_ANALYSER = 4,
                   FUNC_MODIFIER = 5, FUNC_FILEVIEWER = 6;

// Menu commands of "MainMenu"
constexpr uint16_t IDM_EXIT = 40001, IDM_RMS = 40002, IDM_CHSTATUS = 40003, IDM_MODIFIER = 40004;
constexpr uint16_t IDM_LMSETUP = 40005, IDM_HWSETUP = 40006, IDM_ABOUT = 40007, IDM_ALWAYSTOP = 40008;
constexpr uint16_t IDM_NOOP = 40009, IDM_IGNERR = 40010, IDM_ANALYSER = 40011, IDM_OPEN = 40012;
constexpr uint16_t IDM_SAVE = 40013, IDM_FONTS = 40014, IDM_COMMENT = 40015, IDM_SAVEAS = 40016;
constexpr uint16_t IDM_SAFEMODE = 40017, IDM_SCRSAVE = 40018, IDM_PEAK = 40019, IDM_WINSETUP = 40020;
constexpr uint16_t IDM_STATISTICS = 40021, IDM_HELPCONTENTS = 40022, IDM_PAGESETUP = 40023;
constexpr uint16_t IDM_PRINT = 40024, IDM_HELPFUNCTION = 40025, IDM_FILEVIEWER = 40026;

constexpr const char* kProgramCaption = "OXA KIV 1";
constexpr const char* kHelpFile = "KIV1.HLP";

struct ShellState {
    user::HINSTANCE hInst = 0;
    HWND hKIVWnd = 0;
    HCURSOR hArrow = 0, hHour = 0;
    uint16_t functsel = FUNC_NONE;
    uint16_t DemoMode = 0; // once set, stays set for the run
    uint16_t FirstPaint = 0;
    uint16_t ID_Demo = 0, ID_Watchdog = 0;
    char Comments[7][256] = {};
};
extern ShellState shell;
void reset_shell_state();

int WinMain(user::HINSTANCE hInstance, user::HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow);
int InitApplication(user::HINSTANCE hInstance);
int InitInstance(user::HINSTANCE hInstance, int nCmdShow);
LRESULT MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sets the title: "OXA KIV 1 - " and the function's name, the file name of the file functions,
// " (Demo Mode)".
void WindowText(HWND hWnd);
// Copies the name text of the current function into buffer (at least 28 characters); nothing for
// a value outside 0..6.
void FunctName(char* buffer);
// Clears the client area to the class background.
void Mw_draw(HWND hWnd);
