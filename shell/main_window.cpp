// The main window procedure: start-up on the first paint, the message table, the menu commands,
// the option toggles and the help calls.
#include "analyser/statistics_dialogs.h"
#include "base/page_scroll.h"
#include "base/settings.h"
#include "chstatus/chbits_window.h"
#include "document/comment_dialog.h"
#include "document/file_commands.h"
#include "document/printing.h"
#include "link/link.h"
#include "link/no_data.h"
#include "platform/gdi.h"
#include "platform/help.h"
#include "shell/functions.h"
#include "shell/serial_ports_dialog.h"
#include "shell/main_window.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"
#include "shell/switching.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Help for the current function: its page for the F1 key or for "Current Function...".
void help_for_function(HWND hWnd, uint32_t FunctionRow::*context) {
    if (const FunctionRow* row = current_function())
        help::win_help(hWnd, kHelpFile, help::HELP_CONTEXT, row->*context);
}

// An option flag with its menu item: a set flag is cleared and unchecked, a clear one set and
// checked.
void toggle_option(HWND hWnd, uint16_t& flag, uint16_t command) {
    flag = flag ? 0 : 1;
    user::check_menu_item(hWnd, command, flag ? MF_CHECKED : MF_UNCHECKED);
}

void check_if_set(HWND hWnd, uint16_t flag, uint16_t command) {
    if (flag) user::check_menu_item(hWnd, command, MF_CHECKED);
}

// Runs once, on the first paint, before the page is painted.
void start_up(HWND hWnd) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    shell.FirstPaint = 0;
    // Two identifiers fixed for the run, drawn from timers that reach no window.
    program.ID_Demo = user::set_timer(0, 0, 100);
    program.ID_Watchdog = user::set_timer(0, 0, 100);
    user::set_timer(hWnd, program.ID_Watchdog, 500);
    program.ID_NoData = user::set_timer(0, 0, 100);
    user::set_timer(hWnd, program.ID_NoData, kNoDataTickMs);
    program.hArrow = user::load_cursor(IDC_ARROW);
    program.hHour = user::load_cursor(IDC_WAIT);
    user::set_cursor(program.hHour);
    gdi::get_object_logfont(gdi::get_stock_object(gdi::SYSTEM_FONT), &settings.lf);
    settings.Printfont = LOGFONT{};
    ReadSettings();
    std::memset(program.Comments, 0, sizeof program.Comments);
    check_if_set(hWnd, settings.AlwaysTop, IDM_ALWAYSTOP);
    check_if_set(hWnd, settings.IgnErr, IDM_IGNERR);
    check_if_set(hWnd, settings.SafeMode, IDM_SAFEMODE);
    check_if_set(hWnd, settings.ScrSave_deactive, IDM_SCRSAVE);
    program.functsel = FUNC_NONE;
    WindowText(hWnd);
    SetPosition(hWnd);
    BootIdle();
    user::set_cursor(program.hArrow);
    user::dialog_box(hWnd, "AboutBox", ABOUT);
    Post_StartFile(hWnd); // a file named on the command line opens in its function
}

// A message from a child control goes to the current function first.
bool function_control(HWND hWnd, HWND hCtl, UINT message, WPARAM wParam, LPARAM lParam) {
    const FunctionRow* row = current_function();
    return row && row->control && row->control(hWnd, hCtl, message, wParam, lParam);
}

// The current function's mouse entry, with the client coordinates of lParam.
bool function_mouse(HWND hWnd, void (*FunctionRow::*entry)(HWND, int16_t, int16_t), LPARAM lParam) {
    const FunctionRow* row = current_function();
    if (!row || !(row->*entry)) return false;
    (row->*entry)(hWnd, int16_t(LOWORD(uint32_t(lParam))), int16_t(HIWORD(uint32_t(lParam))));
    return true;
}

// The menu commands; false for a command that is not the menu's.
bool command(HWND hWnd, WPARAM id) {
    if (int n = function_of_command(id); n >= 0) {
        SelectFunction(hWnd, uint16_t(n));
        return true;
    }
    switch (id) {
    case IDM_EXIT:
        if (End_Funct(hWnd)) user::destroy_window(hWnd);
        break;
    case IDM_LMSETUP:
        user::dialog_box(hWnd, "LMSetup", LMSETUP);
        KIV_Paint(hWnd);
        break;
    case IDM_HWSETUP: user::dialog_box(hWnd, "HWSetup", HWSETUP); break;
    case IDM_WINSETUP: user::dialog_box(hWnd, "WINSETUP", WINSETUP); break;
    case IDM_FONTS: FontSetup(hWnd); break;
    case IDM_ABOUT: user::dialog_box(hWnd, "AboutBox", ABOUT); break;
    case IDM_ALWAYSTOP: toggle_option(hWnd, settings.AlwaysTop, IDM_ALWAYSTOP); break;
    case IDM_SCRSAVE: toggle_option(hWnd, settings.ScrSave_deactive, IDM_SCRSAVE); break;
    case IDM_SAFEMODE: toggle_option(hWnd, settings.SafeMode, IDM_SAFEMODE); break;
    case IDM_IGNERR: toggle_option(hWnd, settings.IgnErr, IDM_IGNERR); break;
    case IDM_OPEN:
        FileOpen(hWnd);
        WindowText(hWnd);
        break;
    case IDM_SAVE:
        FileSave(hWnd, 0);
        WindowText(hWnd);
        break;
    case IDM_SAVEAS:
        FileSave(hWnd, 1);
        WindowText(hWnd);
        break;
    case IDM_COMMENT:
        user::dialog_box(hWnd, "COMMENTBOX", COMMENT);
        WindowText(hWnd);
        break;
    case IDM_STATISTICS:
        user::dialog_box(hWnd, "STATISTICSBOX", STATISTICS);
        WindowText(hWnd);
        break;
    case IDM_PAGESETUP: user::dialog_box(hWnd, "PAGEBOX", PageSetup); break;
    case IDM_PRINT: Hardcopy(hWnd); break;
    case IDM_CSBITS: ChBits_Open(hWnd); break;
    case IDM_SERIALPORTS: SerialPorts_Open(hWnd); break;
    case IDM_HELPCONTENTS: help::win_help(hWnd, kHelpFile, help::HELP_CONTENTS, 0); break;
    case IDM_HELPFUNCTION: help_for_function(hWnd, &FunctionRow::help_menu); break;
    case IDM_OPENSTARTFILE: {
        const int n = function_of_start_file(StartFile_Path());
        if (n >= 0) SelectFunction(hWnd, uint16_t(n));
        Open_StartFile(hWnd, n >= 0 ? function_row(uint16_t(n))->facts.document : nullptr);
        break;
    }
    default: return false;
    }
    return true;
}

bool is_navigation_key(WPARAM vk) { return vk >= VK_PRIOR && vk <= VK_DOWN; }

// A key for the running function (the page scroll did nothing with it).
bool function_key(HWND hWnd, WPARAM vk) {
    const FunctionRow* row = current_function();
    return row && row->key && row->key(hWnd, vk, user::shift_down());
}

// After a page scroll: a changed position repaints, and the paint's result decides.
LRESULT repaint_or_pass(HWND hWnd, bool changed, UINT message, WPARAM wParam, LPARAM lParam) {
    if (changed && KIV_Paint(hWnd)) return 0;
    return user::def_window_proc(hWnd, message, wParam, lParam);
}

} // namespace

bool accept_comm_notify(WPARAM wParam, LPARAM lParam) {
    return LOWORD(uint32_t(lParam)) == CN_RECEIVE && serial_link.idComDev >= 0 && wParam == WPARAM(serial_link.idComDev);
}

LRESULT MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    program.hKIVWnd = hWnd;
    switch (message) {
    case WM_CREATE:
        shell.FirstPaint = 1;
        return 0;

    case WM_PAINT:
        if (shell.FirstPaint) start_up(hWnd);
        if (KIV_Paint(hWnd)) return 0;
        break;

    case WM_CLOSE:
        if (!End_Funct(hWnd)) return 0; // a save question was cancelled: the window stays
        break;

    case WM_DESTROY:
        EndComm();
        BootIdle();
        WriteSettings();
        user::post_quit_message(0);
        return 0;

    case WM_COMMNOTIFY:
        if (accept_comm_notify(wParam, lParam) && Receive_Funct(hWnd)) return 0;
        break;

    case WM_COMMAND:
        if (function_control(hWnd, LOWORD(uint32_t(lParam)), message, wParam, lParam)) return 0;
        if (command(hWnd, wParam)) return 0;
        break;

    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE && settings.ScrSave_deactive) return 1;
        break;

    case WM_TIMER:
        if (Timer_Funct(hWnd, wParam)) return 0;
        break;

    case WM_HSCROLL:
        if (function_control(hWnd, HIWORD(uint32_t(lParam)), message, wParam, lParam)) return 0;
        return repaint_or_pass(hWnd, Scroll_Page(hWnd, message, wParam, lParam), message, wParam, lParam);

    case WM_VSCROLL:
        return repaint_or_pass(hWnd, Scroll_Page(hWnd, message, wParam, lParam), message, wParam, lParam);

    case WM_KEYDOWN:
        if (wParam == VK_F1) {
            // Bit 30: the key was already down, a repeat of a held key.
            if (!(lParam & KEY_PREVIOUSLY_DOWN)) help_for_function(hWnd, &FunctionRow::help_key);
            return 0;
        }
        if (is_navigation_key(wParam)) {
            if (Key_Page(hWnd, wParam)) return repaint_or_pass(hWnd, true, message, wParam, lParam);
            if (function_key(hWnd, wParam)) return 0;
            break;
        }
        if (wParam == VK_F3 && function_key(hWnd, wParam)) return 0;
        break;

    case WM_MOUSEWHEEL: {
        // Each notch as Left (turned away) or Right (towards the user).
        const int delta = int16_t(wParam);
        const int notches = std::max(1, (delta < 0 ? -delta : delta) / 120);
        bool taken = false;
        for (int i = 0; i < notches; ++i) taken = function_key(hWnd, delta > 0 ? VK_LEFT : VK_RIGHT) || taken;
        if (taken) return 0;
        break;
    }

    case WM_MOUSEMOVE:
        if (function_mouse(hWnd, &FunctionRow::mouse_move, lParam)) return 0;
        break;

    case WM_LBUTTONDOWN:
        if (function_mouse(hWnd, &FunctionRow::mouse_click, lParam)) return 0;
        break;
    }
    return user::def_window_proc(hWnd, message, wParam, lParam);
}
