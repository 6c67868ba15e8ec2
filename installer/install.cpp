// The installation sequence: the install dialog, the target directory and its creation, then the
// copy, the program group and the final message.
#include "installer/installer.h"
#include "platform/drives.h"
#include "resources/kivsetup_resources.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Runs the installation from the first dialog to the final message. Install works out the Windows
// drive and the source directory, then repeats the dialog until MakePath can provide the chosen
// directory or the user gives up. InstallDlgProc leaves the typed text in installer.target, and
// Install completes it before anything else uses it. Copying and the program group follow in that
// order, and a failure in either ends the sequence.
constexpr size_t kFieldSize = 144; // the edit field gives at most 143 characters

void read_target(HWND hDlg) {
    char text[kFieldSize] = {};
    user::get_dlg_item_text(hDlg, IDC_INSTALL_DIR, text, sizeof text);
    installer.target = text;
}

} // namespace

int InstallDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        // Centred on the screen, never above or left of its edge.
        const RECT r = user::get_window_rect(hDlg);
        const int w = r.right - r.left, h = r.bottom - r.top;
        const int x = std::max(0, (user::get_system_metrics(SM_CXSCREEN) - w) / 2);
        const int y = std::max(0, (user::get_system_metrics(SM_CYSCREEN) - h) / 2);
        user::move_window(hDlg, int16_t(x), int16_t(y), int16_t(w), int16_t(h), false);
        const std::string dir = std::string(1, installer.windrive) + ":\\OXA_KIV";
        user::set_dlg_item_text(hDlg, IDC_INSTALL_DIR, dir.c_str());
        // The field takes no more than is read from it: what is typed is what is installed.
        user::limit_dlg_item_text(hDlg, IDC_INSTALL_DIR, kFieldSize - 1);
        return 1;
    }
    case WM_COMMAND:
        if (wParam == IDOK) {
            read_target(hDlg);
            user::end_dialog(hDlg, 1);
            return 1;
        }
        if (wParam == IDCANCEL) {
            user::end_dialog(hDlg, 0);
            return 1;
        }
        return 0;
    case WM_CLOSE:
        read_target(hDlg);
        user::end_dialog(hDlg, 0);
        return 1;
    default: return 0;
    }
}

int MakePath(const std::string& path) {
    std::string p = path;
    // Guards the indexing below. A bare "C:" also ends here, since complete_directory adds no
    // backslash after a colon.
    if (p.size() < 3) return 0;
    const char drive = char(std::toupper(uint8_t(p[0])));
    if (drive < 'A' || drive > 'Z' || p[1] != ':' || p[2] != '\\') return 0;
    if (!kernel::set_current_drive(drive)) return 0;
    if (p.back() == '\\') p.pop_back();
    if (p.size() == 2) return 1; // the drive's root
    // Every level below the root, down to the whole path.
    for (size_t i = 3; i <= p.size(); ++i) {
        // The end of the string counts as a separator too. "D:\A\B" yields the levels "D:\A" and
        // "D:\A\B"; starting at 3 skips the root's own backslash.
        if (i < p.size() && p[i] != '\\') continue;
        const std::string level = p.substr(0, i);
        // A directory that can be entered already exists; only otherwise is it created. Each level
        // is a full path, so the changing current directory doesn't matter.
        if (!kernel::change_directory(level.c_str()) && !kernel::make_directory(level.c_str())) return 0;
    }
    return 1;
}

void Install(HWND hwnd) {
    const std::string windir = kernel::get_windows_directory();
    installer.windrive = windir.empty() ? 'C' : windir[0];
    installer.source = source_directory(kernel::get_module_file_name(), installer.windrive);
    for (;;) {
        const int answer = user::dialog_box(hwnd, "InstallDialog", InstallDlgProc);
        installer.target = complete_directory(installer.target, installer.windrive);
        // Cancel and closing the window both answer 0, even though closing has stored the typed
        // text.
        if (answer != 1) {
            user::message_box(hwnd, "Das Installationsprogramm wurde abgebrochen.", kSetupCaption, MB_OK);
            return;
        }
        if (MakePath(installer.target)) break;
        const std::string text = "Das Verzeichnis " + installer.target + " kann nicht angelegt werden.";
        user::message_box(hwnd, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
    }
    // Both steps report their own failures, so no further message is needed here.
    if (!CopyFiles(hwnd)) return;
    if (!CreateProgmanGroup(hwnd)) return;
    const std::string done = std::string("Das Programm ") + kProgramName + " ist vollst\xE4ndig installiert.";
    user::message_box(hwnd, done.c_str(), kSetupCaption, MB_OK | MB_ICONINFORMATION);
}
