// Placeholders for the operations that later modules build: they draw nothing and read nothing.
#include "shell/pending_ops.h"

#include "platform/gdi.h"
#include "shell/setup_dialogs.h"

AnalyserControls analyser_controls;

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

void Paint_ChStatus(HWND hWnd) { validate(hWnd); }
void Rec_ChStatus(HWND) {}
void Demo_ChStatus(HWND) {}
void Init_ChModify() {}
// End_Funct reads 0 as a stop the user cancelled and would keep the function running, so 1 is
// needed to let the switch go ahead.
uint16_t Stop_ChModify(HWND) { return 1; }
void Paint_ChModify(HWND hWnd) { validate(hWnd); }
void Rec_ChModify(HWND) {}
void Demo_ChModify(HWND) {}
void Move_ChModify(HWND, int16_t, int16_t) {}
void Click_ChModify(HWND, int16_t, int16_t) {}

void Paint_Analyser(HWND hWnd) { validate(hWnd); }
void Rec_Analyser(HWND) {}
void Demo_Analyser(HWND) {}
void Start_Analyser(HWND) {}
void Start_FileViewer(HWND) {}
uint16_t Stop_Analyser(HWND) { return 1; }
void Ctl_Analyser(HWND, UINT, WPARAM, LPARAM) {}

void FileOpen(HWND) {}
uint16_t FileSave(HWND, uint16_t) { return 0; }
int COMMENT(HWND, UINT, WPARAM, LPARAM) { return 0; }
int STATISTICS(HWND, UINT, WPARAM, LPARAM) { return 0; }
int PageSetup(HWND, UINT, WPARAM, LPARAM) { return 0; }
void Hardcopy(HWND) {}

// False means the page position did not change, so the main window skips the repaint and passes
// the message to the default procedure.
bool Scroll_Page(HWND, UINT, WPARAM, LPARAM) { return false; }
bool Key_Page(HWND, WPARAM) { return false; }

int HWSETUP(HWND, UINT, WPARAM, LPARAM) { return 0; }
int LMSETUP(HWND, UINT, WPARAM, LPARAM) { return 0; }
int WINSETUP(HWND, UINT, WPARAM, LPARAM) { return 0; }
void FontSetup(HWND) {}
