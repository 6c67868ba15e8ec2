// The headless window manager's state: windows, classes, the message queue, scripts and records.
// Everything but the queue belongs to the message thread.
#pragma once

#include "platform/commdlg.h"
#include "platform/core/draw_target.h"
#include "platform/headless/headless.h"
#include "platform/resource.h"
#include "platform/user.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace headless {

// Fixed frame of the headless window manager: 8 px on the sides and at the bottom, 30 px at the
// top for caption and menu bar. Dialogs have no menu: 4 px sides and bottom, 24 px caption.
constexpr int kFrameSide = 8, kFrameTop = 30, kFrameBottom = 8;
constexpr int kDlgFrameSide = 4, kDlgFrameTop = 24, kDlgFrameBottom = 4;

// Records every primitive with the fixed metrics of headless.h.
class Recorder : public gdi::DrawTarget {
public:
    std::vector<DrawOp> ops;
    int live_dcs = 0;
    void fill_rect(const RECT& r, COLORREF color) override;
    void rectangle(const RECT& r, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) override;
    void polygon(const POINT* points, int count, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) override;
    void line(POINT from, POINT to, const gdi::PenSpec& pen) override;
    void text(int16_t x, int16_t y, const char* text, int length, const LOGFONT& font, COLORREF color,
              const RECT* clip) override;
    gdi::TEXTMETRIC metrics(const LOGFONT& font) override;
    SIZE extent(const LOGFONT& font, const char* text, int length) override;
    int device_caps(int index) override;
};

struct MenuItem {
    uint16_t command;
    bool checked, grayed, disabled;
};

struct ScrollBar {
    bool shown = false;
    int min = 0, max = 100, pos = 0;
};

// Shift is held during headless::shift_key_down.
bool shift_held();

struct Window {
    HWND h = 0;
    HWND parent = 0;  // children: the parent; dialogs: the owner
    bool child = false;
    bool framed = false;
    bool dialog = false;
    std::string class_name;
    WNDPROC proc = nullptr;
    DLGPROC dlgproc = nullptr;
    COLORREF background = RGB(255, 255, 255);
    uint32_t style = 0;
    std::string text;
    RECT rect;          // top-level: screen coordinates; children: parent's client coordinates
    RECT restored;      // rectangle before maximizing
    bool shown = false, maximized = false, minimized = false, enabled = true;
    bool is_invalid = false, erase = false;
    std::string overlay; // the sign over the client area, empty when none
    user::OverlayMarks marks; // the marks over the client area
    int marks_set = 0;        // set_overlay_marks calls that changed them
    RECT invalid_rect;
    bool destroying = false;
    std::vector<MenuItem> menu;
    std::map<uint16_t, uint16_t> timers; // id -> period
    ScrollBar bars[2];                   // SB_HORZ, SB_VERT; a scroll bar control uses [0]
    // Controls
    bool control = false;
    res::ControlKind kind = res::ControlKind::LText;
    uint16_t id = 0;
    bool checked = false;
    bool sorted = false;
    bool has_font = false;
    LOGFONT font;
    std::vector<std::string> entries;
    int cur_sel = -1;
    size_t text_limit = 0; // edits: the most characters typing enters (0: no limit)
    // Dialogs
    bool ended = false;
    int result = 0;
};

struct WindowClassInfo {
    uint16_t style = 0;
    WNDPROC proc = nullptr;
    std::string icon;
    COLORREF background = 0;
    std::string menu; // empty: none
};

struct Message {
    HWND h;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct State {
    // Message thread
    std::map<std::string, WindowClassInfo> classes;
    std::map<HWND, std::unique_ptr<Window>> windows;  // ordered by handle: creation order
    uint32_t next_handle = 1;
    HWND main_window = 0;
    HWND active = 0;
    HWND focus = 0; // the control that has the keyboard focus
    RECT desktop{0, 0, 1024, 768};
    uint16_t next_system_timer = 1;
    std::set<uint16_t> system_timers;
    HCURSOR cursor = 0;
    std::function<void()> idle_hook;
    std::map<HWND, std::unique_ptr<Recorder>> recorders; // survive their window until reset
    std::vector<gdi::HDC> open_dcs;
    std::deque<int> box_answers;
    std::vector<ShownMessageBox> boxes;
    std::vector<uint16_t> beeps;
    std::map<std::string, std::deque<DialogScript>> dialog_scripts;
    std::vector<ShownDialog> dialogs;
    std::vector<HelpCall> help_calls;
    std::deque<std::function<bool(LOGFONT&)>> font_scripts;
    std::vector<FontChooserCall> font_choosers;
    std::deque<std::function<bool(PrintChoice&)>> print_scripts;
    std::vector<PrintDialogCall> print_dialogs;
    std::vector<PrintJob> print_jobs;
    commdlg::PrintFailedHandler print_failed = nullptr;
    std::vector<gdi::PrintTarget*> printers; // live printer contexts' targets
    std::deque<std::function<bool(FileDialogCall&)>> file_scripts;
    std::vector<FileDialogCall> file_dialogs;
    std::string clipboard;

    // Shared with posting threads, under mutex
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<Message> queue;
    std::set<HWND> live; // handles that accept posted messages
    bool quit = false;
    int quit_code = 0;
};
State& state();

// A live window or nullptr.
Window* find(HWND h);
// The recorder of a window (created on first use).
Recorder& recorder(HWND h);
// Screen position of a window's client area.
POINT client_origin(const Window& w);
RECT client_rect(const Window& w);
// Creates a window record; returns its handle, 0 when handles ran out.
Window* new_window();
// Destroys the window and its children (WM_DESTROY to each, parent first).
bool destroy(HWND h);
// Sends to the window's procedure (dialog procedure or window procedure).
LRESULT deliver(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog controls: the child of parent with the id.
Window* child_by_id(HWND parent, uint16_t id);
// Frees outstanding contexts and forgets the message-box, dialog and drawing records.
void reset_drawing();
// Deletes the printer contexts still open and forgets the print scripts and jobs.
void reset_printing();

} // namespace headless

namespace headless {
// Sends WM_PAINT to the window now if it is invalid and visible; true when it did.
bool paint_now(HWND h);
// Sends WM_SIZE with the client size.
void send_size(HWND h, WPARAM kind);
// The text a window shows: a drop-down list shows its selected entry.
std::string shown_text(const Window& w);
// Visible: shown, not minimized, and every parent shown.
bool visible(const Window& w);
} // namespace headless
