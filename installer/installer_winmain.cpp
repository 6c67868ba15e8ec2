// The installer's entry and its two windows: the blue background over the whole screen and the
// progress window's class.
#include "installer/installer.h"
#include "platform/gdi.h"

#include <cstring>

// Holds the installer's shared state and drives the program from start to end. WinMain registers
// the window classes, creates the full-screen background, stores the screen and font metrics, and
// then calls Install directly. It has no message loop of its own, so windows are updated
// explicitly where they must appear at once. InstallWndProc paints the background, while
// FileCopyWndProc leaves the progress window's contents to the copying code.
InstallerState installer;

void reset_installer_state() { installer = InstallerState{}; }

namespace {

constexpr uint8_t PROOF_QUALITY = 2, VARIABLE_PITCH = 2, FF_SWISS = 0x20;

void paint_background(HWND hWnd) {
    gdi::PAINTSTRUCT ps;
    gdi::HDC dc = gdi::begin_paint(hWnd, &ps);
    if (!dc) return;
    const RECT client = user::get_client_rect(hWnd);
    const int64_t h = client.bottom;
    // Bands of 5 pixels from dark blue at the top to bright blue at the bottom.
    for (int y = 0; y < h; y += 5) {
        // The blue value grows with the square of the height, so the upper part stays dark longer.
        // For a height of 480, y = 240 gives 95 + 40 = 135 and the last band at 475 gives 251. As
        // y stays below h, the result never exceeds 255, and a height of 0 never reaches the
        // division.
        const int blue = int(95 + (160 * int64_t(y) * y) / h / h);
        gdi::HBRUSH brush = gdi::create_solid_brush(gdi::get_nearest_color(dc, RGB(0, 0, uint8_t(blue))));
        const RECT band{0, int16_t(y), client.right, int16_t(y + 5)};
        gdi::fill_rect(dc, &band, brush);
        gdi::delete_object(brush);
    }
    LOGFONT lf{};
    lf.lfHeight = 45;
    lf.lfWidth = 45;
    lf.lfWeight = 900;
    lf.lfItalic = 1;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(lf.lfFaceName, "Helv");
    gdi::HFONT font = gdi::create_font_indirect(&lf);
    gdi::HGDIOBJ old = font ? gdi::select_object(dc, font) : nullptr;
    gdi::set_text_color(dc, RGB(255, 255, 255));
    // Keeps the colour bands visible behind the letters.
    gdi::set_bk_mode(dc, gdi::TRANSPARENT);
    gdi::text_out(dc, 25, 25, kProgramName, int(std::strlen(kProgramName)));
    gdi::text_out(dc, 80, 75, "Setup", 5);
    // The font must be out of the device context before it is deleted. If it could not be created,
    // the text was drawn in the context's current font and nothing is left to undo.
    if (font) {
        gdi::select_object(dc, old);
        gdi::delete_object(font);
    }
    gdi::end_paint(hWnd, &ps);
}

} // namespace

LRESULT InstallWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: paint_background(hWnd); return 0;
    case WM_CLOSE: user::destroy_window(hWnd); return 0;
    case WM_DESTROY: user::post_quit_message(0); return 0;
    case WM_COMMAND: return 0;
    default: return user::def_window_proc(hWnd, message, wParam, lParam);
    }
}

LRESULT FileCopyWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        gdi::PAINTSTRUCT ps;
        // The begin and end pair marks the window as painted; without it WM_PAINT would keep
        // coming.
        gdi::begin_paint(hWnd, &ps);
        gdi::end_paint(hWnd, &ps);
        return 0;
    }
    return user::def_window_proc(hWnd, message, wParam, lParam);
}

int WinMain(user::HINSTANCE hInstance, user::HINSTANCE hPrevInstance, const char*, int nCmdShow) {
    installer.hInst = hInstance;
    // Under 16-bit Windows, instances of a program share its window classes, so only the first one
    // registers them.
    if (hPrevInstance == 0) {
        // The background paints all of itself; its class colour is the top band's.
        const user::WindowClass install{"InstallWClass", 0, InstallWndProc, "InstallMin", RGB(0, 0, 95), nullptr};
        const user::WindowClass copy{"FileCopyClass", 0, FileCopyWndProc, nullptr, RGB(192, 192, 192), nullptr};
        if (!user::register_class(install) || !user::register_class(copy)) return 0;
    }
    installer.cxScreen = int16_t(user::get_system_metrics(SM_CXSCREEN));
    installer.cyScreen = int16_t(user::get_system_metrics(SM_CYSCREEN));
    HWND hwnd = user::create_window("InstallWClass", "Setup", WS_POPUP | WS_VISIBLE, 0, 0, installer.cxScreen,
                                    installer.cyScreen, 0);
    if (!hwnd) return 0;
    if (gdi::HDC dc = gdi::get_dc(hwnd)) {
        gdi::TEXTMETRIC tm;
        gdi::get_text_metrics(dc, &tm);
        // These metrics must be stored before Install runs, because the progress window places its
        // labels with them.
        installer.lineheight = int16_t(tm.tmHeight + tm.tmExternalLeading);
        installer.avgcharwidth = tm.tmAveCharWidth;
        gdi::release_dc(hwnd, dc);
    }
    user::show_window(hwnd, nCmdShow);
    user::update_window(hwnd);

    Install(hwnd);

    user::destroy_window(hwnd);
    // Without a conversation, Close ends the exchange instance itself, provided Connect had
    // started one.
    Close(0);
    return 0;
}
