// Program entry, the main window procedure, the title and the shell's own state.
#pragma once

#include "base/program.h"
#include "platform/types.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

struct ShellState {
    uint16_t FirstPaint = 0; // the start-up runs on the first paint
};
extern ShellState shell;
void reset_shell_state();

int WinMain(user::HINSTANCE hInstance, user::HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow);
int InitApplication(user::HINSTANCE hInstance);
int InitInstance(user::HINSTANCE hInstance, int nCmdShow);
LRESULT MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// WindowText (the title) and FunctName are declared with the program state, Current_Facts in the
// document layer, for the modules below the shell; this installs the shell's answers, which read
// the function table. InitApplication and reset_shell_state call it.
void Install_Title();
