// Function switching: selecting and stopping functions, routing paint, receive and timer events to
// the current function, the link watchdog and the default window positions.
#include "shell/switching.h"

#include "analyser/analyser_state.h"
#include "analyser/file_commands.h"
#include "analyser/file_state.h"
#include "chstatus/chstatus_display.h"
#include "link/link.h"
#include "meters/level_peak.h"
#include "meters/level_rms.h"
#include "platform/user.h"
#include "shell/page_scroll.h"
#include "chstatus/chmodify_display.h"
#include "shell/pending_ops.h"
#include "shell/settings.h"
#include "shell/shell.h"

#include <algorithm>

namespace {

// Menu item of each function value's check mark.
constexpr uint16_t kFunctionItem[7] = {IDM_NOOP, IDM_RMS, IDM_CHSTATUS, IDM_PEAK, IDM_ANALYSER, IDM_MODIFIER,
                                       IDM_FILEVIEWER};

// The 255th watchdog tick without a record restarts the link: the count saturates at 254.
constexpr uint16_t kWatchdogLimit = 254;

void arrow() { user::set_cursor(shell.hArrow); }
void wait() { user::set_cursor(shell.hHour); }

void enable(HWND hWnd, std::initializer_list<uint16_t> items) {
    for (uint16_t item : items) user::enable_menu_item(hWnd, item, MF_ENABLED);
}

// The menu items that a function's start enables.
void enable_function_items(HWND hWnd, uint16_t n) {
    switch (n) {
    case FUNC_CHSTATUS: enable(hWnd, {IDM_COMMENT, IDM_PRINT}); break;
    case FUNC_ANALYSER:
    case FUNC_FILEVIEWER:
        enable(hWnd, {IDM_OPEN, IDM_SAVE, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT, IDM_STATISTICS});
        break;
    case FUNC_MODIFIER: enable(hWnd, {IDM_SAVE, IDM_OPEN, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT}); break;
    default: break;
    }
}

void paint_function(HWND hWnd, uint16_t n) {
    switch (n) {
    case FUNC_NONE: Mw_draw(hWnd); break;
    case FUNC_RMS: Paint_LevelRMS(hWnd); break;
    case FUNC_CHSTATUS: Paint_ChStatus(hWnd); break;
    case FUNC_PEAK: Paint_LevelPeak24(hWnd); break;
    case FUNC_ANALYSER:
    case FUNC_FILEVIEWER: Paint_Analyser(hWnd); break;
    case FUNC_MODIFIER: Paint_ChModify(hWnd); break;
    default: break;
    }
}

// No Operation: stop the running function and send the unit its idle program.
void select_none(HWND hWnd) {
    if (shell.functsel == FUNC_NONE) return;
    if (End_Funct(hWnd)) {
        SetPosition(hWnd);
        BootIdle();
    }
    arrow();
}

// The link restart of the watchdog for the level meters and the channel status functions.
void restart_link(HWND hWnd) {
    if (!com.RS232activ) return;
    wait();
    EndComm();
    if (StartCom(hWnd) != 0) {
        End_Funct(hWnd);
        SetPosition(hWnd);
    }
    arrow();
}

// The analyser's restart: a running recording is stopped even when the link comes back.
void restart_analyser_link(HWND hWnd) {
    if (!com.RS232activ) return;
    wait();
    EndComm();
    if (StartCom(hWnd) == 0) {
        const AnalyserControls& a = analyser_controls;
        if (analyser.AcqState == 1) {
            analyser.AcqState = 2;
            user::enable_window(a.hStartBtn, false);
            user::enable_window(a.hStopBtn, false);
            user::enable_window(a.hResetBtn, true);
            user::enable_menu_item(hWnd, IDM_SAVEAS, MF_ENABLED);
            user::message_beep(MB_ICONEXCLAMATION);
            user::message_box(hWnd, "DSP Communication Failure.\nData Acquisition Stopped!", nullptr,
                              MB_OK | MB_ICONEXCLAMATION);
        }
    } else {
        if (files.ErlNotSaved &&
            user::message_box(hWnd, "Data are not saved.\nSave now?", kProgramCaption, MB_YESNO | MB_ICONQUESTION) ==
                IDYES)
            FileSave(hWnd, 1);
        files.ErlNotSaved = 0;
        End_Funct(hWnd);
        SetPosition(hWnd);
    }
    arrow();
}

bool watchdog_tick(HWND hWnd) {
    if (com.WatchdogCT < kWatchdogLimit) {
        ++com.WatchdogCT;
        return true;
    }
    switch (shell.functsel) {
    case FUNC_RMS:
    case FUNC_CHSTATUS:
    case FUNC_PEAK:
    case FUNC_MODIFIER: restart_link(hWnd); return true;
    case FUNC_ANALYSER: restart_analyser_link(hWnd); return true;
    default: return false;
    }
}

bool demo_tick(HWND hWnd) {
    switch (shell.functsel) {
    case FUNC_RMS: Demo_LevelRMS(hWnd); return true;
    case FUNC_CHSTATUS: Demo_ChStatus(hWnd); return true;
    case FUNC_PEAK: Demo_LevelPeak24(hWnd); return true;
    case FUNC_ANALYSER: Demo_Analyser(hWnd); return true;
    case FUNC_MODIFIER: Demo_ChModify(hWnd); return true;
    default: return false;
    }
}

} // namespace

void SelectFunction(HWND hWnd, uint16_t n) {
    if (n == FUNC_NONE) {
        select_none(hWnd);
        return;
    }
    if (n > FUNC_FILEVIEWER || shell.functsel == n) return;
    if (!End_Funct(hWnd)) {
        arrow();
        return;
    }
    shell.functsel = n;
    user::check_menu_item(hWnd, kFunctionItem[n], MF_CHECKED);
    if (n == FUNC_FILEVIEWER) {
        // The file viewer needs no unit, so the port stays free for Hardware Setup.
        SetPosition(hWnd);
        enable_function_items(hWnd, n);
        Start_FileViewer(hWnd);
        paint_function(hWnd, n);
        WindowText(hWnd);
        arrow();
        return;
    }
    if (n == FUNC_MODIFIER) Init_ChModify();
    if (StartCom(hWnd) != 0) {
        // No link and no demo: back to No Operation, with the check mark removed again.
        End_Funct(hWnd);
        arrow();
        return;
    }
    SetPosition(hWnd);
    user::enable_menu_item(hWnd, IDM_HWSETUP, MF_GRAYED);
    enable_function_items(hWnd, n);
    if (n == FUNC_ANALYSER) Start_Analyser(hWnd);
    paint_function(hWnd, n);
    WindowText(hWnd);
    arrow();
}

uint16_t End_Funct(HWND hWnd) {
    wait();
    uint16_t go_on = 1;
    if (shell.functsel == FUNC_ANALYSER || shell.functsel == FUNC_FILEVIEWER)
        go_on = Stop_Analyser(hWnd);
    else if (shell.functsel == FUNC_MODIFIER)
        go_on = Stop_ChModify(hWnd);
    if (!go_on) return 0;
    // The demo timer slows down while no function runs; the next demo start speeds it up again.
    user::set_timer(hWnd, shell.ID_Demo, 5000);
    Page_Hide(hWnd);
    Mw_draw(hWnd);
    for (uint16_t item : {IDM_SAVE, IDM_OPEN, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT, IDM_STATISTICS})
        user::enable_menu_item(hWnd, item, MF_GRAYED);
    for (uint16_t item : {IDM_RMS, IDM_PEAK, IDM_ANALYSER, IDM_FILEVIEWER, IDM_CHSTATUS, IDM_MODIFIER})
        user::check_menu_item(hWnd, item, MF_UNCHECKED);
    user::enable_menu_item(hWnd, IDM_HWSETUP, MF_ENABLED);
    EndComm();
    shell.functsel = FUNC_NONE;
    WindowText(hWnd);
    arrow();
    return 1;
}

uint16_t KIV_Paint(HWND hWnd) {
    if (shell.functsel > FUNC_FILEVIEWER) return 0;
    paint_function(hWnd, shell.functsel);
    return 1;
}

void SetPosition(HWND hWnd) {
    if (shell.functsel > FUNC_FILEVIEWER) return;
    const RECT& r = settings.Positions[shell.functsel];
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return; // Automatic: the window stays where it is
    RECT desktop = user::get_desktop_rect();
    if (width < desktop.right - desktop.left && height < desktop.bottom - desktop.top) {
        user::show_window(hWnd, SW_SHOWNORMAL);
        user::move_window(hWnd, std::max<int16_t>(r.left, 0), std::max<int16_t>(r.top, 0), int16_t(width),
                          int16_t(height), true);
    } else {
        user::show_window(hWnd, SW_SHOWMAXIMIZED);
    }
}

bool Receive_Funct(HWND hWnd) {
    switch (shell.functsel) {
    case FUNC_RMS: Rec_LevelRMS(hWnd); return true;
    case FUNC_CHSTATUS: Rec_ChStatus(hWnd); return true;
    case FUNC_PEAK: Rec_LevelPeak24(hWnd); return true;
    case FUNC_ANALYSER: Rec_Analyser(hWnd); return true;
    case FUNC_MODIFIER: Rec_ChModify(hWnd); return true;
    default: return false; // No Operation and the file viewer read nothing from the unit
    }
}

bool Timer_Funct(HWND hWnd, WPARAM id) {
    if (id == shell.ID_Demo && shell.DemoMode) return demo_tick(hWnd);
    if (id == shell.ID_Watchdog) return watchdog_tick(hWnd);
    return false;
}
