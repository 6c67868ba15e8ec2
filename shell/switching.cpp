// Function switching: selecting and stopping functions, routing paint, receive and timer events to
// the current function's row, the link watchdog and the default window positions.
#include "shell/switching.h"

#include "base/page_scroll.h"
#include "base/program.h"
#include "base/settings.h"
#include "chstatus/chbits_window.h"
#include "link/link.h"
#include "link/no_data.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "shell/shell.h"

#include <algorithm>

namespace {

// Every item that some function's start enables; a stop grays them all.
constexpr uint16_t kFileItems[] = {IDM_SAVE, IDM_OPEN, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT, IDM_STATISTICS};

void arrow() { user::set_cursor(program.hArrow); }
void wait() { user::set_cursor(program.hHour); }

void enable_function_items(HWND hWnd, const FunctionRow& row) {
    for (uint16_t item : row.file_items) user::enable_menu_item(hWnd, item, MF_ENABLED);
}

// Every receive operation and demo tick first brings the window to the top when the option is set.
void keep_on_top() {
    if (settings.AlwaysTop) user::bring_to_top(program.hKIVWnd);
}

// No Operation: stop the running function and send the unit its idle program.
void select_none(HWND hWnd) {
    if (program.functsel == FUNC_NONE) return;
    if (End_Funct(hWnd)) {
        SetPosition(hWnd);
        BootIdle();
    }
    arrow();
}

// The watchdog's restart of the link; a link that does not come back stops the function.
void restart_link(HWND hWnd, const FunctionRow& row) {
    if (!serial_link.RS232activ) return;
    wait();
    EndComm();
    if (StartLink(hWnd, row.link) == 0) {
        if (row.link_back) row.link_back(hWnd);
    } else {
        if (row.link_lost) row.link_lost(hWnd);
        End_Funct(hWnd);
        SetPosition(hWnd);
    }
    arrow();
}

bool watchdog_tick(HWND hWnd) {
    if (program.WatchdogCT < kWatchdogLimit) {
        ++program.WatchdogCT;
        return true;
    }
    const FunctionRow* row = current_function();
    if (!row || !row->watchdog) return false;
    restart_link(hWnd, *row);
    return true;
}

bool demo_tick(HWND hWnd) {
    const FunctionRow* row = current_function();
    if (!row || !row->demo) return false;
    keep_on_top();
    row->demo(hWnd);
    return true;
}

// The sign of the no-data watch goes over the main window's client area.
const bool no_data_sign_installed = (Set_NoDataSign(user::set_overlay_text), true);

} // namespace

void SelectFunction(HWND hWnd, uint16_t n) {
    if (n == FUNC_NONE) {
        select_none(hWnd);
        return;
    }
    const FunctionRow* row = function_row(n);
    if (!row || program.functsel == n) return;
    if (!End_Funct(hWnd)) {
        arrow();
        return;
    }
    program.functsel = n;
    user::check_menu_item(hWnd, row->menu_item, MF_CHECKED);
    if (row->needs_unit) {
        if (row->prepare) row->prepare();
        if (StartLink(hWnd, row->link) != 0) {
            // No link and no demo: back to No Operation, with the check mark removed again.
            End_Funct(hWnd);
            arrow();
            return;
        }
    }
    SetPosition(hWnd);
    if (row->needs_unit) user::enable_menu_item(hWnd, IDM_HWSETUP, MF_GRAYED);
    enable_function_items(hWnd, *row);
    if (row->start) row->start(hWnd);
    row->paint(hWnd);
    WindowText(hWnd);
    arrow();
}

uint16_t End_Funct(HWND hWnd) {
    wait();
    const FunctionRow* row = current_function();
    if (row && row->stop && !row->stop(hWnd)) return 0;
    ChBits_FeedEnded();
    // The demo timer slows down while no function runs; the next demo start speeds it up again.
    user::set_timer(hWnd, program.ID_Demo, 5000);
    Page_Hide(hWnd);
    Mw_draw(hWnd);
    for (uint16_t item : kFileItems) user::enable_menu_item(hWnd, item, MF_GRAYED);
    for (uint16_t n = FUNC_NONE + 1; n < kFunctionCount; ++n)
        user::check_menu_item(hWnd, function_row(n)->menu_item, MF_UNCHECKED);
    user::enable_menu_item(hWnd, IDM_HWSETUP, MF_ENABLED);
    EndComm();
    program.functsel = FUNC_NONE;
    WindowText(hWnd);
    arrow();
    return 1;
}

uint16_t KIV_Paint(HWND hWnd) {
    const FunctionRow* row = current_function();
    if (!row) return 0;
    row->paint(hWnd);
    return 1;
}

void SetPosition(HWND hWnd) {
    if (program.functsel >= kFunctionCount) return;
    const RECT& r = settings.Positions[program.functsel];
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return; // Automatic: the window stays where it is
    RECT desktop = user::get_desktop_rect();
    if (width < desktop.right - desktop.left && height < desktop.bottom - desktop.top) {
        // A rectangle on no screen (its monitor unplugged) goes to the primary screen's corner,
        // so the window stays reachable.
        bool reachable = user::rect_meets_a_screen(r);
        int16_t left = reachable ? r.left : desktop.left, top = reachable ? r.top : desktop.top;
        user::show_window(hWnd, SW_SHOWNORMAL);
        user::move_window(hWnd, std::max<int16_t>(left, 0), std::max<int16_t>(top, 0), int16_t(width),
                          int16_t(height), true);
    } else {
        user::show_window(hWnd, SW_SHOWMAXIMIZED);
    }
}

bool Receive_Funct(HWND hWnd) {
    const FunctionRow* row = current_function();
    if (!row || !row->receive) return false; // No Operation and the file viewer read nothing from the unit
    keep_on_top();
    row->receive(hWnd);
    return true;
}

void Hardcopy(HWND hWnd) {
    const FunctionRow* row = current_function();
    if (!row) return;
    if (row->facts.document) row->facts.document->print(hWnd);
    else if (row->hardcopy.draw) Print_Hardcopy(hWnd, row->hardcopy);
}

bool Timer_Funct(HWND hWnd, WPARAM id) {
    if (id == program.ID_Demo && program.DemoMode) return demo_tick(hWnd);
    if (id == program.ID_Watchdog) return watchdog_tick(hWnd);
    if (id == program.ID_NoData) {
        NoData_Tick(hWnd);
        return true;
    }
    return false;
}
