// Shell state and the program entry: the window class, the main window and the message loop.
#include "shell/shell.h"

#include "document/file_commands.h"
#include "platform/gdi.h"

ShellState shell;

void reset_shell_state() {
    shell = ShellState{};
    Install_Title();
}

// lpCmdLine: empty, or an analyser file that the file viewer shows once the program has started,
// or a channel status file (".cst") that the modifier loads.
int WinMain(user::HINSTANCE hInstance, user::HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow) {
    Set_StartFile(lpCmdLine);
    if (!hPrevInstance && !InitApplication(hInstance)) return 0;
    if (!InitInstance(hInstance, nCmdShow)) return 0;
    return user::run_message_loop();
}

int InitApplication(user::HINSTANCE) {
    Install_Title();
    user::WindowClass wc{};
    wc.name = "KIVClass";
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.proc = MainWndProc;
    wc.icon = "DSP";
    wc.background = gdi::get_sys_color(COLOR_BTNFACE);
    wc.menu = "MainMenu";
    return user::register_class(wc) ? 1 : 0;
}

int InitInstance(user::HINSTANCE hInstance, int nCmdShow) {
    program.hInst = hInstance;
    HWND hWnd = user::create_window("KIVClass", kProgramCaption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, 0);
    if (!hWnd) return 0;
    program.hKIVWnd = hWnd;
    user::show_window(hWnd, nCmdShow);
    user::update_window(hWnd);
    return 1;
}
