// Hardware Setup (HWSETUP): serial port and download rate, with a test of the unit.
#include <cstring>

#include "base/settings.h"
#include "link/link.h"
#include "link/port_choice.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

namespace {

// Boots the test program on the selected port and rate and reports whether the unit answered.
// The settings are restored afterwards: only OK changes them.
void test_configuration(HWND hDlg) {
    user::set_cursor(program.hHour);
    char oldport[sizeof settings.COMPort], oldbaud[sizeof settings.COMBaud];
    std::memcpy(oldport, settings.COMPort, sizeof oldport);
    std::memcpy(oldbaud, settings.COMBaud, sizeof oldbaud);
    char port[sizeof settings.COMPort], baud[sizeof settings.COMBaud];
    if (Port_Selection(hDlg, port, baud)) {
        std::memcpy(settings.COMPort, port, sizeof port);
        std::memcpy(settings.COMBaud, baud, sizeof baud);
        // Demo mode would answer without asking the unit; the test must really ask it. A Yes to
        // the demo question after a failure still switches the demo mode on for the run.
        uint16_t demo = program.DemoMode;
        program.DemoMode = 0;
        int16_t result = StartLink(hDlg, function_link(program.functsel));
        bool answered = result == 0 && serial_link.RS232activ == 1;
        program.DemoMode = uint16_t(demo | program.DemoMode);
        if (answered) user::message_box(hDlg, "DSP responds correctly!", kProgramCaption, MB_OK);
    }
    EndComm();
    BootIdle();
    std::memcpy(settings.COMPort, oldport, sizeof oldport);
    std::memcpy(settings.COMBaud, oldbaud, sizeof oldbaud);
    user::set_cursor(program.hArrow);
}

} // namespace

int HWSETUP(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Port_FillChoice(hDlg);
        MoveCenter(hDlg);
        return 1;

    case WM_COMMAND:
        if (Dialog_Endings(hDlg, wParam, HC_HWSETUP, Port_TakeChoice)) return 0;
        if (wParam == IDC_TEST) test_configuration(hDlg);
        return 0;
    }
    return 0;
}
