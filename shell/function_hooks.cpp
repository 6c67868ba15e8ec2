// The analyser's message and watchdog entries of the function table.
#include "shell/function_hooks.h"

#include "analyser/analyser.h"
#include "analyser/analyser_state.h"
#include "document/file_commands.h"
#include "base/file_state.h"
#include "base/program.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "shell/shell.h"

namespace {

// A null hCtl is refused first: menu commands arrive with control handle 0, which would otherwise
// match a button handle that is still 0, and the command would never reach the menu.
bool is_analyser_button(HWND hCtl) {
    const AnalyserControls& a = analyser_controls;
    return hCtl != 0 && (hCtl == a.hStartBtn || hCtl == a.hStopBtn || hCtl == a.hResetBtn);
}

// The result decides who scrolls: true ends the message in MainWndProc, while false, also given
// while no step bar exists, lets Scroll_Page move the page instead.
bool step_bar(HWND hCtl, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND bar = analyser_controls.hStepBar;
    if (message != WM_HSCROLL || bar == 0 || hCtl != bar) return false;
    Ctl_Analyser(bar, message, wParam, lParam);
    return true;
}

} // namespace

bool Control_Analyser(HWND hWnd, HWND hCtl, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && is_analyser_button(hCtl)) {
        Ctl_Analyser(hCtl, message, wParam, lParam);
        WindowText(hWnd);
        return true;
    }
    return step_bar(hCtl, message, wParam, lParam);
}

bool Control_FileViewer(HWND, HWND hCtl, UINT message, WPARAM wParam, LPARAM lParam) {
    return step_bar(hCtl, message, wParam, lParam);
}

void LinkBack_Analyser(HWND hWnd) {
    const AnalyserControls& a = analyser_controls;
    if (analyser.AcqState != kAcqRunning) return;
    // Set before the message box opens, because window messages can still be handled while it
    // waits and must already find the recording stopped.
    analyser.AcqState = kAcqStopped;
    user::enable_window(a.hStartBtn, false);
    user::enable_window(a.hStopBtn, false);
    user::enable_window(a.hResetBtn, true);
    user::enable_menu_item(hWnd, IDM_SAVEAS, MF_ENABLED);
    user::message_beep(MB_ICONEXCLAMATION);
    user::message_box(hWnd, "DSP Communication Failure.\nData Acquisition Stopped!", nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void LinkLost_Analyser(HWND hWnd) {
    if (files.ErlNotSaved &&
        user::message_box(hWnd, "Data are not saved.\nSave now?", kProgramCaption, MB_YESNO | MB_ICONQUESTION) == IDYES)
        FileSave(hWnd, 1);
    // Cleared after Yes and No alike, so the stop that follows finds no unsaved data flagged.
    files.ErlNotSaved = 0;
}
