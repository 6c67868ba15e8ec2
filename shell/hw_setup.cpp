// Hardware Setup (HWSETUP): serial port and download rate, with a test of the unit.
#include <cstring>

#include "base/settings.h"
#include "link/link.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

namespace {

constexpr const char* kPorts[] = {"COM1", "COM2", "COM3", "COM4"};
constexpr const char* kRates[] = {"9600", "19200"};

// Copies src into dst[size], cut to fit and always terminated.
void copy_bounded(char* dst, size_t size, const char* src) {
    size_t n = strnlen(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// The entries selected in both lists, or false after the warning when one has none.
bool selection(HWND hDlg, char (&port)[sizeof settings.COMPort], char (&baud)[sizeof settings.COMBaud]) {
    int iport = user::list_get_cur_sel(hDlg, IDC_PORT);
    int ibaud = user::list_get_cur_sel(hDlg, IDC_BAUD);
    if (iport < 0 || ibaud < 0) {
        user::message_beep(MB_ICONEXCLAMATION);
        user::message_box(hDlg, "Wrong data selection!", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    char text[32] = {};
    user::list_get_text(hDlg, IDC_PORT, iport, text, sizeof text);
    copy_bounded(port, sizeof port, text);
    text[0] = '\0';
    user::list_get_text(hDlg, IDC_BAUD, ibaud, text, sizeof text);
    copy_bounded(baud, sizeof baud, text);
    return true;
}

// Boots the test program on the selected port and rate and reports whether the unit answered.
// The settings are restored afterwards: only OK changes them.
void test_configuration(HWND hDlg) {
    user::set_cursor(program.hHour);
    char oldport[sizeof settings.COMPort], oldbaud[sizeof settings.COMBaud];
    std::memcpy(oldport, settings.COMPort, sizeof oldport);
    std::memcpy(oldbaud, settings.COMBaud, sizeof oldbaud);
    char port[sizeof settings.COMPort], baud[sizeof settings.COMBaud];
    if (selection(hDlg, port, baud)) {
        std::memcpy(settings.COMPort, port, sizeof port);
        std::memcpy(settings.COMBaud, baud, sizeof baud);
        // Demo mode would answer without asking the unit; the test must really ask it. A Yes to
        // the demo question after a failure still switches the demo mode on for the run.
        uint16_t demo = program.DemoMode;
        program.DemoMode = 0;
        int16_t result = StartLink(hDlg, function_link(program.functsel));
        bool answered = result == 0 && com.RS232activ == 1;
        program.DemoMode = uint16_t(demo | program.DemoMode);
        if (answered) user::message_box(hDlg, "DSP responds correctly!", kProgramCaption, MB_OK);
    }
    EndComm();
    BootIdle();
    std::memcpy(settings.COMPort, oldport, sizeof oldport);
    std::memcpy(settings.COMBaud, oldbaud, sizeof oldbaud);
    user::set_cursor(program.hArrow);
}

// OK: the selection becomes the settings; without one the dialog stays open.
bool take_selection(HWND hDlg) {
    char port[sizeof settings.COMPort], baud[sizeof settings.COMBaud];
    if (!selection(hDlg, port, baud)) return false;
    std::memcpy(settings.COMPort, port, sizeof port);
    std::memcpy(settings.COMBaud, baud, sizeof baud);
    return true;
}

} // namespace

int HWSETUP(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        for (const char* port : kPorts) user::list_add_string(hDlg, IDC_PORT, port);
        for (const char* rate : kRates) user::list_add_string(hDlg, IDC_BAUD, rate);
        user::list_select_string(hDlg, IDC_PORT, settings.COMPort);
        user::list_select_string(hDlg, IDC_BAUD, settings.COMBaud);
        MoveCenter(hDlg);
        return 1;

    case WM_COMMAND:
        if (Dialog_Endings(hDlg, wParam, HC_HWSETUP, take_selection)) return 0;
        if (wParam == IDC_TEST) test_configuration(hDlg);
        return 0;
    }
    return 0;
}
