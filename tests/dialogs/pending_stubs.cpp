// Temporary stand-ins until the shell and the link are merged; removed then.
#include "link/link.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"
#include "shell/switching.h"

#include <cstring>

__attribute__((weak)) void MoveCenter(HWND) {}
__attribute__((weak)) void FunctName(char* buffer) {
    static const char* const names[] = {"No Operation", "RMS Level Meter", "Channel Status Display",
                                        "Peak Level Meter", "Error And Level Analyser", "Channel Status Modifier",
                                        "Error And Level File-Viewer"};
    if (shell.functsel < 7) std::strcpy(buffer, names[shell.functsel]);
}
__attribute__((weak)) uint16_t KIV_Paint(HWND hWnd) {
    user::invalidate_rect(hWnd, nullptr, true);
    gdi::PAINTSTRUCT ps;
    gdi::begin_paint(hWnd, &ps);
    gdi::end_paint(hWnd, &ps);
    return 1;
}
__attribute__((weak)) int16_t StartCom(HWND) {
    user::message_box(0, "Selected COM-Port is not available.\nCheck setup or stop other applications\n using this port!", nullptr, MB_ICONEXCLAMATION);
    if (user::message_box(0, "demo?", "OXA KIV 1", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        shell.DemoMode = 1;
        return 0;
    }
    return 1;
}
__attribute__((weak)) void EndComm() {}
__attribute__((weak)) void BootIdle() {}
