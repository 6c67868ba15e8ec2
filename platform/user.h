// Window manager service: windows, messages, menus, timers, cursors, scroll bars, controls,
// message boxes and modal dialogs.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <string>
#include <vector>

// --- Messages -------------------------------------------------------------------------------
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_COMMNOTIFY = 0x0044; // wParam: port id; low word of lParam: CN_RECEIVE
constexpr UINT WM_KEYDOWN = 0x0100;    // wParam: virtual key; bit 30 of lParam: key was down before
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;    // wParam: command or control id; lParam: MAKELPARAM(hCtl, notify)
constexpr UINT WM_SYSCOMMAND = 0x0112; // wParam: SC_*
constexpr UINT WM_TIMER = 0x0113;      // wParam: timer id
constexpr UINT WM_HSCROLL = 0x0114;    // wParam: SB_* code; lParam: MAKELPARAM(thumb pos, hCtl or 0)
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200; // lParam: MAKELPARAM(x, y) in client coordinates
constexpr UINT WM_LBUTTONDOWN = 0x0201;
// The mouse wheel over a client area without a vertical scroll bar (one with a bar scrolls it).
// wParam: the distance turned as a signed 16-bit value, 120 per notch, positive away from the user;
// lParam: MAKELPARAM(x, y) in client coordinates.
constexpr UINT WM_MOUSEWHEEL = 0x020A;

constexpr uint16_t CN_RECEIVE = 0x0001;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr LPARAM KEY_PREVIOUSLY_DOWN = 1L << 30;

// Virtual keys
constexpr WPARAM VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
constexpr WPARAM VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_F1 = 0x70, VK_F3 = 0x72;

// Scroll codes (wParam of WM_HSCROLL / WM_VSCROLL)
constexpr WPARAM SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1;
constexpr WPARAM SB_PAGEUP = 2, SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3;
constexpr WPARAM SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;
// Which scroll bar
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;

// Dialog and message box answers / standard control ids
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// Message box flags
constexpr uint16_t MB_OK = 0x0000, MB_OKCANCEL = 0x0001, MB_YESNOCANCEL = 0x0003, MB_YESNO = 0x0004;
constexpr uint16_t MB_ICONSTOP = 0x0010, MB_ICONHAND = 0x0010, MB_ICONQUESTION = 0x0020;
constexpr uint16_t MB_ICONEXCLAMATION = 0x0030, MB_ICONINFORMATION = 0x0040, MB_ICONASTERISK = 0x0040;
constexpr uint16_t MB_BUTTONS_MASK = 0x000F, MB_ICON_MASK = 0x00F0;

// show_window commands
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5, SW_RESTORE = 9;

constexpr int16_t CW_USEDEFAULT = int16_t(0x8000);

// System metrics (user::get_system_metrics)
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;

// Class styles
constexpr uint16_t CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002;
// Window styles
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_HSCROLL = 0x00100000, WS_VSCROLL = 0x00200000, WS_DISABLED = 0x08000000;
// A pop-up window has no caption, menu or frame of its own; with WS_BORDER a thin line around it.
constexpr uint32_t WS_POPUP = 0x80000000, WS_BORDER = 0x00800000;

// System colours (gdi::get_sys_color)
constexpr int COLOR_WINDOW = 5, COLOR_WINDOWTEXT = 8, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_BTNHIGHLIGHT = 20;

// Menu item states
constexpr uint16_t MF_ENABLED = 0x0000, MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_CHECKED = 0x0008;
constexpr uint16_t MF_UNCHECKED = 0x0000;

// Cursors
using HCURSOR = uint16_t;
constexpr int IDC_ARROW = 32512, IDC_WAIT = 32514;

// Child control kinds (create_control)
enum class ControlKind { PushButton, DefPushButton, HorzScrollBar, VertScrollBar, Static };

namespace user {

struct WindowClass {
    const char* name;
    uint16_t style;       // CS_*
    WNDPROC proc;
    const char* icon;     // icon resource name
    COLORREF background;  // class background colour
    const char* menu;     // menu resource name, or nullptr
};

using HINSTANCE = uint16_t;

// Prepares the platform for a program (the Qt application object); call first in main().
void init_application(int argc, char** argv);
HINSTANCE instance();

bool register_class(const WindowClass& wc);
// A top-level window with a parent is owned by it: it stays above its owner, works beside it
// (modeless), and is destroyed with it (WM_DESTROY to each).
HWND create_window(const char* class_name, const char* title, uint32_t style, int16_t x, int16_t y,
                   int16_t width, int16_t height, HWND parent);
bool destroy_window(HWND hWnd);
bool is_window(HWND hWnd);
bool show_window(HWND hWnd, int cmd);
void update_window(HWND hWnd);

// Runs the message loop (get, translate, dispatch) until the quit message; returns its code.
int run_message_loop();
void post_quit_message(int code);
// Safe from any thread (the serial driver posts its notifications from its reader).
bool post_message(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT send_message(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT def_window_proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

void set_window_text(HWND hWnd, const char* text);
size_t get_window_text(HWND hWnd, char* buffer, size_t size);

// Geometry: client rectangle (left = top = 0), window rectangle in screen coordinates (frame
// included), the desktop rectangle: the part of the primary screen that windows may occupy, the
// desktop's panels and docks left out.
RECT get_client_rect(HWND hWnd);
RECT get_window_rect(HWND hWnd);
RECT get_desktop_rect();
// true when r shares at least one pixel with one of the screens (a monitor unplugged since a
// position was stored leaves the rectangle on none).
bool rect_meets_a_screen(const RECT& r);
// The whole screen in pixels (SM_CXSCREEN, SM_CYSCREEN), panels included, which the desktop
// rectangle leaves out.
int get_system_metrics(int index);
void move_window(HWND hWnd, int16_t x, int16_t y, int16_t width, int16_t height, bool repaint);
bool is_zoomed(HWND hWnd);
// Brings the window to the top of the window order without moving, sizing or activating it.
void bring_to_top(HWND hWnd);
bool is_active(HWND hWnd);

// A sign laid over the client area (lines split by "\n"; nullptr or "" takes it away). It is
// drawn over the window's client image, never into it: what the program draws stays underneath
// and shows again, unchanged, once the sign goes. The area under it is dimmed.
void set_overlay_text(HWND hWnd, const char* text);

// Marks laid over the client area in client coordinates, drawn over the image like the sign and
// under it: translucent hatched bands, and a short note (lines split by "\n") fitted into its
// box. Empty marks (no bands, no note) take them away; marks equal to the ones shown change
// nothing.
struct OverlayMarks {
    std::vector<RECT> bands;
    RECT note_box;
    std::string note;
    bool empty() const { return bands.empty() && note.empty(); }
    friend bool operator==(const OverlayMarks&, const OverlayMarks&) = default;
};
void set_overlay_marks(HWND hWnd, const OverlayMarks& marks);

// The next WM_PAINT covers the rectangle (nullptr: the whole client area); with erase the area
// is first filled with the class background.
void invalidate_rect(HWND hWnd, const RECT* rect, bool erase);

// Menus of a window, addressed by command number.
void check_menu_item(HWND hWnd, uint16_t command, uint16_t mf_checked_or_unchecked);
void enable_menu_item(HWND hWnd, uint16_t command, uint16_t mf_enabled_grayed_disabled);
struct MenuItemState {
    bool found = false, checked = false, grayed = false;
};
MenuItemState menu_item_state(HWND hWnd, uint16_t command);

// Window timers. With hWnd 0 the system picks and returns a fresh identifier (the timer's ticks
// reach no window); otherwise the id is used and returned, and an existing timer of that id on
// the window gets the new period.
uint16_t set_timer(HWND hWnd, uint16_t id, uint16_t period_ms);
bool kill_timer(HWND hWnd, uint16_t id);

// Whether a Shift key is held (during a key message: with that key).
bool shift_down();

HCURSOR load_cursor(int idc);
HCURSOR set_cursor(HCURSOR cursor);

// Scroll bars: the window's own (SB_HORZ, SB_VERT, SB_BOTH) or a scroll bar control (SB_CTL
// with the control's handle). Range defaults to 0..100.
void show_scroll_bar(HWND hWnd, int bar, bool show);
void set_scroll_range(HWND hWnd, int bar, int min, int max, bool redraw);
int set_scroll_pos(HWND hWnd, int bar, int pos, bool redraw);
int get_scroll_pos(HWND hWnd, int bar);

// Child controls of a window in client coordinates. Buttons send WM_COMMAND (wParam id,
// lParam MAKELPARAM(hCtl, 0)) and scroll bars WM_HSCROLL / WM_VSCROLL (lParam high word hCtl)
// to the parent's procedure.
HWND create_control(HWND parent, ControlKind kind, const char* text, uint16_t id, RECT rect);
bool enable_window(HWND hWnd, bool enable);
bool is_window_enabled(HWND hWnd);
// The font a control writes its text in (the window manager's font message), given by the logical
// font it was made from; the control keeps its own copy.
void set_window_font(HWND hCtl, const LOGFONT& lf);

// Message boxes. caption nullptr is the system's default caption "Error". Returns IDOK, IDYES,
// IDNO or IDCANCEL.
int message_box(HWND owner, const char* text, const char* caption, uint16_t flags);
void message_beep(uint16_t type);

// --- Modal dialogs built from the templates in resources/ ----------------------------------------
// Runs the dialog until end_dialog; returns end_dialog's result, or -1 when the template is
// unknown. The procedure gets WM_INITDIALOG first, then WM_COMMAND for buttons (Enter is the
// default button, Escape and closing the frame are IDCANCEL) and WM_VSCROLL / WM_HSCROLL from
// scroll bar controls.
int dialog_box(HWND owner, const char* template_name, DLGPROC proc);
// The same with a parameter that the procedure gets as lParam of WM_INITDIALOG.
int dialog_box_param(HWND owner, const char* template_name, DLGPROC proc, LPARAM param);
// Keyboard focus to a control (or window).
void set_focus(HWND hWnd);
void end_dialog(HWND hDlg, int result);
HWND get_dlg_item(HWND hDlg, uint16_t id);
uint16_t get_dlg_ctrl_id(HWND hCtl);

void set_dlg_item_text(HWND hDlg, uint16_t id, const char* text);
size_t get_dlg_item_text(HWND hDlg, uint16_t id, char* buffer, size_t size);
// The most characters the user may enter into an edit field (the edit's limit-text message): what
// goes beyond is refused as it is typed or pasted. A line end of a multi-line field counts as its
// two characters CR LF, as get_dlg_item_text hands them out.
void limit_dlg_item_text(HWND hDlg, uint16_t id, size_t max_chars);
void set_dlg_item_int(HWND hDlg, uint16_t id, int value, bool is_signed);
// Reads the control's text as an integer; *translated tells whether it was one.
int get_dlg_item_int(HWND hDlg, uint16_t id, bool* translated, bool is_signed);
void enable_dlg_item(HWND hDlg, uint16_t id, bool enable);

void check_dlg_button(HWND hDlg, uint16_t id, bool checked);
bool is_dlg_button_checked(HWND hDlg, uint16_t id);
// Checks `id` and clears the other radio buttons first..last.
void check_radio_button(HWND hDlg, uint16_t first, uint16_t last, uint16_t id);

// List boxes and combo boxes (drop-down lists). A sorted list keeps its entries in order. A list
// box tells its dialog when the user changes its selection: WM_COMMAND with wParam its id and
// lParam MAKELPARAM(hCtl, LBN_SELCHANGE); changes made by these calls tell nothing.
constexpr uint16_t LBN_SELCHANGE = 1;
int list_add_string(HWND hDlg, uint16_t id, const char* text); // index, or -1
int list_count(HWND hDlg, uint16_t id);
// Selects the first entry that begins with prefix, compared without regard to case; returns its
// index, or -1 (selection unchanged) when none matches.
int list_select_string(HWND hDlg, uint16_t id, const char* prefix);
int list_set_cur_sel(HWND hDlg, uint16_t id, int index); // -1 clears the selection
int list_get_cur_sel(HWND hDlg, uint16_t id);            // -1 when nothing is selected
size_t list_get_text(HWND hDlg, uint16_t id, int index, char* buffer, size_t size);
void list_reset(HWND hDlg, uint16_t id);

} // namespace user
