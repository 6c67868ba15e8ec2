// The program state every module may read: the main window, the demo mode, the timers, the
// cursors, the current function, the comments of each function and the link watchdog's count.
#pragma once

#include "platform/types.h"
#include "platform/user.h"

// Function values (functsel). Which function does what is known only to the function table
// (shell/functions.h): read functsel, never branch on it outside the table.
constexpr uint16_t FUNC_NONE = 0, FUNC_RMS = 1, FUNC_CHSTATUS = 2, FUNC_PEAK = 3, FUNC_ANALYSER = 4,
                   FUNC_MODIFIER = 5, FUNC_FILEVIEWER = 6;
constexpr uint16_t kFunctionCount = 7;

constexpr const char* kProgramCaption = "OXA KIV 1";
constexpr const char* kHelpFile = "KIV1.HLP";

struct ProgramState {
    user::HINSTANCE hInst = 0;
    HWND hKIVWnd = 0;
    HCURSOR hArrow = 0, hHour = 0;
    uint16_t functsel = FUNC_NONE; // written only by the shell's function switching
    uint16_t DemoMode = 0;         // once set, stays set for the run
    uint16_t ID_Demo = 0, ID_Watchdog = 0, ID_NoData = 0;
    uint16_t WatchdogCT = 0;       // watchdog ticks since the last accepted record: see below
    char Comments[kFunctionCount][256] = {};
};
extern ProgramState program;
void reset_program_state();

// A receive operation that accepted a record (or a link that just answered) feeds the watchdog:
// the count starts again from 0. Only the shell's watchdog tick counts up.
void Watchdog_Feed();
// The 255th watchdog tick without a record restarts the link: the count saturates at 254.
constexpr uint16_t kWatchdogLimit = 254;

// Sets the main window's title from the current function, its file and the demo mode: "OXA KIV 1 -
// " and the name, ": " and the file name with "*" while unsaved, " (Demo Mode)". A module that
// changes what the title shows calls it.
void WindowText(HWND hWnd);
// Copies the current function's name text into buffer (at least 28 characters); nothing for a
// value outside 0 ... 6.
void FunctName(char* buffer);

// The names and the title are the function table's: the shell installs its answers at start (and
// with its state's reset), so the modules below it can ask. Without a shell (kivtool) there is no
// title and no name.
struct ShellAnswers {
    void (*set_title)(HWND) = nullptr;
    void (*copy_name)(char*) = nullptr;
};
void Set_ShellAnswers(const ShellAnswers& answers);

// Clears the client area to the class background: invalidates it with erase and paints nothing.
void Mw_draw(HWND hWnd);
