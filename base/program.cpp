// The program state and the watchdog's feed.
#include "base/program.h"

#include "platform/gdi.h"

// Holds the shared program state and forwards title, name and facts queries to whatever callbacks
// are installed, falling back to defaults or doing nothing.
ProgramState program;

void reset_program_state() { program = ProgramState{}; }

void Watchdog_Feed() { program.WatchdogCT = 0; }

namespace {
ShellAnswers g_title;
}

void Set_ShellAnswers(const ShellAnswers& answers) { g_title = answers; }

FunctionFacts Current_Facts() { return g_title.facts ? g_title.facts() : FunctionFacts{}; }

void WindowText(HWND hWnd) {
    if (g_title.window_text) g_title.window_text(hWnd);
}

void FunctName(char* buffer) {
    if (g_title.funct_name) g_title.funct_name(buffer);
}

void Mw_draw(HWND hWnd) {
    user::invalidate_rect(hWnd, nullptr, true);
    // The empty paint pair carries out the pending erase and validates the area.
    gdi::PAINTSTRUCT ps;
    gdi::begin_paint(hWnd, &ps);
    gdi::end_paint(hWnd, &ps);
}
