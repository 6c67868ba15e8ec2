// The main window's title, the name texts of the functions and the cleared client area.
#include "analyser/file_state.h"
#include "platform/gdi.h"
#include "shell/shell.h"

#include <cstring>

namespace {

constexpr const char* kFunctionNames[7] = {
    "No Operation",           "RMS Level Meter",         "Channel Status Display",      "Peak Level Meter",
    "Error And Level Analyser", "Channel Status Modifier", "Error And Level File-Viewer",
};

// Appends text to a terminated string in a buffer of size bytes, cutting it to what fits.
template <size_t N> void append(char (&buffer)[N], const char* text) {
    size_t used = strnlen(buffer, N - 1);
    size_t n = strnlen(text, N - 1 - used);
    std::memcpy(buffer + used, text, n);
    buffer[used + n] = '\0';
}

} // namespace

void FunctName(char* buffer) {
    if (shell.functsel < 7) std::strcpy(buffer, kFunctionNames[shell.functsel]);
}

void WindowText(HWND hWnd) {
    char title[256] = {};
    char name[28] = {};
    FunctName(name);
    append(title, kProgramCaption);
    append(title, " - ");
    append(title, name);
    if (shell.functsel == FUNC_ANALYSER || shell.functsel == FUNC_FILEVIEWER || shell.functsel == FUNC_MODIFIER) {
        append(title, ": ");
        char file[sizeof files.CurFileName + 1] = {};
        std::memcpy(file, files.CurFileName, sizeof files.CurFileName);
        append(title, file);
        uint16_t unsaved = shell.functsel == FUNC_MODIFIER ? files.CstNotSaved : files.ErlNotSaved;
        if (unsaved) append(title, "*");
    }
    if (shell.DemoMode) append(title, " (Demo Mode)");
    user::set_window_text(hWnd, title);
}

void Mw_draw(HWND hWnd) {
    user::invalidate_rect(hWnd, nullptr, true);
    gdi::PAINTSTRUCT ps;
    gdi::begin_paint(hWnd, &ps);
    gdi::end_paint(hWnd, &ps);
}
