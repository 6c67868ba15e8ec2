// Placeholders for the level meter operations until the meters are built.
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

void Paint_LevelRMS(HWND hWnd) { validate(hWnd); }
void Rec_LevelRMS(HWND) {}
void Demo_LevelRMS(HWND) {}
void Paint_LevelPeak24(HWND hWnd) { validate(hWnd); }
void Rec_LevelPeak24(HWND) {}
void Demo_LevelPeak24(HWND) {}
