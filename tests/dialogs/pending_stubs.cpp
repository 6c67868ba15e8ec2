// Temporary stand-ins until the shell is merged; removed then.
#include "platform/gdi.h"
#include "platform/user.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"
#include "shell/switching.h"

#include <cstring>

// Weak definitions serve as fallbacks: a strong definition of the same function elsewhere in the
// link takes their place without a clash.
__attribute__((weak)) void MoveCenter(HWND) {}
__attribute__((weak)) void FunctName(char* buffer) {
    static const char* const names[] = {"No Operation", "RMS Level Meter", "Channel Status Display",
                                        "Peak Level Meter", "Error And Level Analyser", "Channel Status Modifier",
                                        "Error And Level File-Viewer"};
    // A functsel of 7 or more leaves buffer untouched; the longest name needs 28 bytes with its
    // terminator.
    if (shell.functsel < 7) std::strcpy(buffer, names[shell.functsel]);
}
__attribute__((weak)) uint16_t KIV_Paint(HWND hWnd) {
    user::invalidate_rect(hWnd, nullptr, true);
    gdi::PAINTSTRUCT ps;
    gdi::begin_paint(hWnd, &ps);
    gdi::end_paint(hWnd, &ps);
    return 1;
}
