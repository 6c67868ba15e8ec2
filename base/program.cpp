// The program state and the watchdog's feed.
#include "base/program.h"

// Holds the shared program state and passes title and name requests to the installed callbacks,
// doing nothing where a callback is not set.
ProgramState program;

void reset_program_state() { program = ProgramState{}; }

void Watchdog_Feed() { program.WatchdogCT = 0; }

namespace {
ShellAnswers g_shell;
}

void Set_ShellAnswers(const ShellAnswers& answers) { g_shell = answers; }

void WindowText(HWND hWnd) {
    if (g_shell.set_title) g_shell.set_title(hWnd);
}

void FunctName(char* buffer) {
    if (g_shell.copy_name) g_shell.copy_name(buffer);
}
