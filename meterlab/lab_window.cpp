// meterlab's entry, main window and menu commands, the function switch and the link watchdog.
#include "base/program.h"
#include "base/settings.h"
#include "link/link.h"
#include "meterlab/meterlab.h"
#include "platform/comm.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <cstdio>

namespace meterlab {
namespace {

// The watchdog restarts the link at the fourth tick without a record (about 2 s).
constexpr uint16_t kWatchdogRestart = 3, kWatchdogMax = 254;

void arrow() { user::set_cursor(lab.hArrow); }
void wait() { user::set_cursor(lab.hHour); }

// functsel is set before StartCom, so choosing the meter again while it runs returns at once.
// Hardware Setup is greyed only after the link is up, which keeps the port choice fixed while the
// port is open. On failure End_Funct takes back the check mark and functsel.
void start_meter(HWND hWnd) {
    if (lab.functsel == LAB_PEAK) return;
    lab.functsel = LAB_PEAK;
    user::check_menu_item(hWnd, IDM_PEAK, MF_CHECKED);
    if (StartCom(hWnd) == 0) {
        user::enable_menu_item(hWnd, IDM_HWSETUP, MF_GRAYED);
        Paint_LevelPeak(hWnd);
        WindowText(hWnd);
    } else {
        End_Funct(hWnd);
    }
    arrow();
}

// The menu commands; false for a number that is not the menu's.
bool command(HWND hWnd, WPARAM id) {
    switch (id) {
    case IDM_EXIT:
        // WM_DESTROY calls EndComm again; that second call returns at once because idComDev is
        // then 0.
        EndComm();
        user::destroy_window(hWnd);
        break;
    case IDM_PEAK: start_meter(hWnd); break;
    case IDM_NOOP:
        if (lab.functsel != LAB_NONE) {
            End_Funct(hWnd);
            lab.functsel = LAB_NONE;
            arrow();
        }
        break;
    case IDM_IGNERR:
        // Rec_LevelPeak fetches the parameters anew for each notification, so the change applies
        // from the next one, without a restart of the link.
        settings.IgnErr = settings.IgnErr ? 0 : 1;
        user::check_menu_item(hWnd, IDM_IGNERR, settings.IgnErr ? MF_CHECKED : MF_UNCHECKED);
        break;
    case IDM_LMSETUP:
        user::dialog_box(hWnd, "LMSetup", LMSetup);
        KIV_Paint(hWnd); // after Cancel too
        break;
    case IDM_HWSETUP: user::dialog_box(hWnd, "HWSetup", HWSetup); break;
    case IDM_FONTS: FontSetup(hWnd); break;
    case IDM_ABOUT: user::dialog_box(hWnd, "AboutBox", About); break;
    default: return false;
    }
    return true;
}

// wParam carries the port and the low word of lParam the event. The test against 0 is needed
// because 0 marks a closed port and would otherwise match a wParam of 0. The functsel test drops
// notifications that are still queued when the meter has been stopped.
bool accept_comm_notify(WPARAM wParam, LPARAM lParam) {
    return LOWORD(uint32_t(lParam)) == CN_RECEIVE && serial_link.idComDev != 0 && wParam == WPARAM(serial_link.idComDev) &&
           lab.functsel == LAB_PEAK;
}

} // namespace

int WinMain(user::HINSTANCE hInstance, user::HINSTANCE hPrevInstance, const char*, int nCmdShow) {
    if (!hPrevInstance && !InitApplication(hInstance)) return 0;
    if (!InitInstance(hInstance, nCmdShow)) return 0;
    return user::run_message_loop();
}

int InitApplication(user::HINSTANCE) {
    user::WindowClass wc{};
    wc.name = "KIVClass";
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.proc = MainWndProc;
    wc.icon = "IDI_KIV";
    // The same colour that the meter pages set as text background, so text boxes do not stand out
    // from the window.
    wc.background = gdi::get_sys_color(COLOR_BTNFACE);
    wc.menu = "MainMenu";
    return user::register_class(wc) ? 1 : 0;
}

int InitInstance(user::HINSTANCE hInstance, int nCmdShow) {
    lab.hInst = program.hInst = hInstance;
    HWND hWnd = user::create_window("KIVClass", kLabCaption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, 0);
    if (!hWnd) return 0;
    lab.hKIVWnd = program.hKIVWnd = hWnd; // the shared dialogs centre on it
    user::show_window(hWnd, nCmdShow);
    user::update_window(hWnd);
    return 1;
}

LRESULT MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        lab.hKIVWnd = program.hKIVWnd = hWnd;
        // The timer starts with the window and not with the meter; without a running meter its
        // ticks only count WatchdogCT up.
        user::set_timer(hWnd, lab.ID_Watchdog, 500);
        lab.hArrow = program.hArrow = user::load_cursor(IDC_ARROW);
        lab.hHour = program.hHour = user::load_cursor(IDC_WAIT);
        // The meter pages build their font from settings.lf, so they use the system font until
        // another is chosen.
        gdi::get_object_logfont(gdi::get_stock_object(gdi::SYSTEM_FONT), &settings.lf);
        return 0;
    case WM_PAINT:
        if (KIV_Paint(hWnd)) return 0;
        break;
    case WM_COMMNOTIFY:
        if (accept_comm_notify(wParam, lParam)) {
            Rec_LevelPeak(hWnd);
            return 0;
        }
        break;
    case WM_TIMER: Watchdog(hWnd); return 0;
    case WM_COMMAND:
        if (command(hWnd, wParam)) return 0;
        break;
    // The link is closed while the window still exists; the default procedure then destroys the
    // window.
    case WM_CLOSE: EndComm(); break;
    case WM_DESTROY:
        EndComm();
        user::post_quit_message(0);
        return 0;
    }
    return user::def_window_proc(hWnd, message, wParam, lParam);
}

// The result tells MainWndProc whether the page was painted; 0 passes WM_PAINT on to the default
// procedure. The setup dialogs' callers also use this directly to redraw after a change.
uint16_t KIV_Paint(HWND hWnd) {
    switch (lab.functsel) {
    case LAB_NONE: Mw_draw(hWnd); return 1;
    case LAB_PEAK: Paint_LevelPeak(hWnd); return 1;
    }
    return 0;
}

// Also the cleanup after a failed StartCom. After a failed DSK load the port is still open and is
// closed here; after the other failures idComDev is already 0 and EndComm does nothing. WindowText
// must follow the change of functsel, from which it takes the title.
uint16_t End_Funct(HWND hWnd) {
    wait(); // the caller sets the arrow
    Mw_draw(hWnd);
    user::check_menu_item(hWnd, IDM_PEAK, MF_UNCHECKED);
    user::enable_menu_item(hWnd, IDM_HWSETUP, MF_ENABLED);
    EndComm();
    lab.functsel = LAB_NONE;
    WindowText(hWnd);
    return 1;
}

void WindowText(HWND hWnd) {
    char title[64];
    std::snprintf(title, sizeof title, "%s%s", kLabCaption,
                  lab.functsel == LAB_PEAK ? " - Peak Level Meter" : " - No Operation");
    user::set_window_text(hWnd, title);
}

// StartCom and each accepted record set the count to 0. The ticks then make it 1, 2, 3 and 4, and
// only 4 exceeds kWatchdogRestart; as the first tick can come right after a record, the restart
// follows 1.5 to 2 s of silence. The upper limit keeps the count from wrapping while no meter
// runs.
void Watchdog(HWND hWnd) {
    if (lab.WatchdogCT < kWatchdogMax) ++lab.WatchdogCT;
    if (lab.WatchdogCT > kWatchdogRestart && lab.functsel == LAB_PEAK && serial_link.RS232activ) {
        wait();
        // StartCom opens the port without looking for an open one and overwrites idComDev, so the
        // old port must be closed first. functsel stays LAB_PEAK over the restart; if that fails,
        // End_Funct ends the meter and no further try is made.
        EndComm();
        if (StartCom(hWnd) != 0) End_Funct(hWnd);
        arrow();
    }
}

} // namespace meterlab
