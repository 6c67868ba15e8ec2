// The cleared client area, in a file of its own: a program that only reads the program state
// (kivtool) draws nothing.
#include "base/program.h"

#include "platform/gdi.h"

void Mw_draw(HWND hWnd) {
    user::invalidate_rect(hWnd, nullptr, true);
    gdi::PAINTSTRUCT ps;
    gdi::begin_paint(hWnd, &ps);
    gdi::end_paint(hWnd, &ps);
}
