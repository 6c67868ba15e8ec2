// The port and rate lists of the Hardware Setup dialogs.
#include "link/port_choice.h"

#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <cstring>

namespace {

constexpr const char* kPorts[] = {"COM1", "COM2", "COM3", "COM4"};
constexpr const char* kRates[] = {"9600", "19200"};

// Copies src into dst[size], cut to fit and always terminated.
void copy_bounded(char* dst, size_t size, const char* src) {
    // At most size - 1 characters are taken, which keeps the last byte for the terminator: "19200"
    // fits whole in six bytes but would become "1920" in five. size must be at least 1, or size -
    // 1 wraps around.
    size_t n = strnlen(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

} // namespace

void Port_FillChoice(HWND hDlg) {
    for (const char* port : kPorts) user::list_add_string(hDlg, IDC_PORT, port);
    for (const char* rate : kRates) user::list_add_string(hDlg, IDC_BAUD, rate);
    // Selecting comes after filling because it searches the entries already in the list.
    user::list_select_string(hDlg, IDC_PORT, settings.COMPort);
    user::list_select_string(hDlg, IDC_BAUD, settings.COMBaud);
}

bool Port_Selection(HWND hDlg, char (&port)[sizeof Settings::COMPort], char (&baud)[sizeof Settings::COMBaud]) {
    int iport = user::list_get_cur_sel(hDlg, IDC_PORT);
    int ibaud = user::list_get_cur_sel(hDlg, IDC_BAUD);
    // Both indexes are checked before port or baud is written, so a refusal leaves the caller's
    // arrays untouched.
    if (iport < 0 || ibaud < 0) {
        user::message_beep(MB_ICONEXCLAMATION);
        user::message_box(hDlg, "Wrong data selection!", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    char text[32] = {};
    user::list_get_text(hDlg, IDC_PORT, iport, text, sizeof text);
    copy_bounded(port, sizeof port, text);
    // Emptied so that the port's name cannot pass for the rate if the next call writes nothing.
    text[0] = '\0';
    user::list_get_text(hDlg, IDC_BAUD, ibaud, text, sizeof text);
    copy_bounded(baud, sizeof baud, text);
    return true;
}

bool Port_TakeChoice(HWND hDlg) {
    // Local copies keep settings unchanged until both selections have been read.
    char port[sizeof settings.COMPort], baud[sizeof settings.COMBaud];
    if (!Port_Selection(hDlg, port, baud)) return false;
    std::memcpy(settings.COMPort, port, sizeof port);
    std::memcpy(settings.COMBaud, baud, sizeof baud);
    return true;
}
