// Tools > Serial Ports (SERIALPORTS): what COM1 ... COM4 lead to, the machine's serial ports with
// their USB descriptions and whether each can be opened now, a network port; OK writes the chosen
// entry of the port map that the serial driver reads.
#include "shell/serial_ports_dialog.h"

#include "base/dialogs.h"
#include "base/program.h"
#include "base/settings.h"
#include "platform/serial_ports.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <string>
#include <vector>

namespace {

struct SerialPortsDialog {
    std::vector<serial_ports::Candidate> ports; // the list's entries, in order
};
SerialPortsDialog g_dialog;

int chosen_port(HWND hDlg) { return user::list_get_cur_sel(hDlg, IDC_SP_PORT) + 1; }

// What the chosen COM port leads to now, and whether that can be opened.
void show_mapping(HWND hDlg) {
    const int n = chosen_port(hDlg);
    if (n < 1) return;
    std::string now = serial_ports::mapping(n);
    const std::string target = now.empty() ? "/dev/ttyS" + std::to_string(n - 1) : now;
    if (now.empty()) now = target + " (no entry: the standard port)";
    user::set_dlg_item_text(hDlg, IDC_SP_NOW, now.c_str());
    const serial_ports::PortCheck c = serial_ports::check(target);
    user::set_dlg_item_text(hDlg, IDC_SP_NOWSTATE, c.why.empty() ? "Can be opened now." : c.why.c_str());
}

void fill_list(HWND hDlg) {
    g_dialog.ports = serial_ports::list();
    user::list_reset(hDlg, IDC_SP_LIST);
    for (const serial_ports::Candidate& c : g_dialog.ports)
        user::list_add_string(hDlg, IDC_SP_LIST, serial_ports::entry_text(c).c_str());
    user::set_dlg_item_text(hDlg, IDC_SP_WHY, g_dialog.ports.empty() ? "No serial port found on this machine." : "");
}

void show_selected(HWND hDlg) {
    const int i = user::list_get_cur_sel(hDlg, IDC_SP_LIST);
    if (i < 0 || size_t(i) >= g_dialog.ports.size()) return;
    const serial_ports::Candidate& c = g_dialog.ports[size_t(i)];
    const std::string text = c.check.why.empty() ? c.path + ": can be opened now." : c.check.why;
    user::set_dlg_item_text(hDlg, IDC_SP_WHY, text.c_str());
}

// OK: the network port when one is typed, else the selected entry; nothing chosen changes nothing.
bool take_choice(HWND hDlg) {
    const int n = chosen_port(hDlg);
    char typed[256] = {};
    user::get_dlg_item_text(hDlg, IDC_SP_NET, typed, sizeof typed);
    std::string target;
    if (std::string(typed).find_first_not_of(" \t") != std::string::npos) {
        target = serial_ports::network_target(typed);
        if (target.empty()) {
            Refuse_Field(hDlg, IDC_SP_NET, "Network port: give it as host:port (an RFC 2217 server).");
            return false;
        }
    } else {
        const int i = user::list_get_cur_sel(hDlg, IDC_SP_LIST);
        if (i < 0 || size_t(i) >= g_dialog.ports.size()) return true;
        target = g_dialog.ports[size_t(i)].path;
    }
    std::string why;
    if (serial_ports::set_mapping(n, target, &why)) return true;
    const std::string text = "The port map cannot be written.\n" + why;
    user::message_box(hDlg, text.c_str(), kProgramCaption, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

} // namespace

int SERIALPORTS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        for (const char* name : {"COM1", "COM2", "COM3", "COM4"}) user::list_add_string(hDlg, IDC_SP_PORT, name);
        const int current = user::list_select_string(hDlg, IDC_SP_PORT, settings.COMPort);
        if (current < 0) user::list_set_cur_sel(hDlg, IDC_SP_PORT, 1);
        show_mapping(hDlg);
        fill_list(hDlg);
        MoveCenter(hDlg);
        return 1;
    }
    case WM_COMMAND:
        if (Dialog_Endings(hDlg, wParam, 0, take_choice)) return 0;
        if (wParam == IDC_SP_REFRESH) {
            show_mapping(hDlg);
            fill_list(hDlg);
        } else if (wParam == IDC_SP_PORT && HIWORD(uint32_t(lParam)) == user::LBN_SELCHANGE) {
            show_mapping(hDlg);
        } else if (wParam == IDC_SP_LIST && HIWORD(uint32_t(lParam)) == user::LBN_SELCHANGE) {
            show_selected(hDlg);
        }
        return 0;
    }
    return 0;
}

void SerialPorts_Open(HWND hWnd) { user::dialog_box(hWnd, "SERIALPORTS", SERIALPORTS); }
