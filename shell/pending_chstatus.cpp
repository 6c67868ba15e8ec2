// Placeholders for the channel status modifier until it is built.
#include "shell/pending_ops.h"

#include "platform/gdi.h"

namespace {
// A paint that draws nothing still validates the window, so that it is not asked to paint again.
void validate(HWND hWnd) {
    gdi::PAINTSTRUCT ps;
    gdi::begin_paint(hWnd, &ps);
    gdi::end_paint(hWnd, &ps);
}
} // namespace

void Init_ChModify() {}
uint16_t Stop_ChModify(HWND) { return 1; }
void Paint_ChModify(HWND hWnd) { validate(hWnd); }
void Rec_ChModify(HWND) {}
void Demo_ChModify(HWND) {}
void Move_ChModify(HWND, int16_t, int16_t) {}
void Click_ChModify(HWND, int16_t, int16_t) {}
