// A program built from the meter library and the platform alone, as the small test program is:
// it paints the peak meter, feeds it one record's worth of bytes and draws a demo tick. Linking
// it proves that the meters need nothing from the function modules above them or the shell.
#include "base/program.h"
#include "meters/level_peak.h"
#include "platform/headless/headless.h"
#include "platform/user.h"

#include <cstdio>

namespace {

LRESULT proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        Paint_LevelPeak24(hWnd);
        return 0;
    }
    return user::def_window_proc(hWnd, message, wParam, lParam);
}

} // namespace

int main() {
    user::register_class({"MeterOnly", CS_HREDRAW | CS_VREDRAW, proc, nullptr, RGB(192, 192, 192), nullptr});
    HWND hWnd = user::create_window("MeterOnly", "meter only", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0);
    user::show_window(hWnd, SW_SHOWNORMAL);
    program.hKIVWnd = hWnd;
    user::update_window(hWnd);
    Rec_LevelPeak24(hWnd); // no port is open: the drain ends at once
    Demo_LevelPeak24(hWnd);
    if (headless::draw_ops(hWnd).empty()) {
        std::fprintf(stderr, "the peak meter drew nothing\n");
        return 1;
    }
    return 0;
}
