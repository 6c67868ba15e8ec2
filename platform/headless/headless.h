// The headless platform's controls for tests: it runs windows without a display, records drawing
// and UI calls, and answers message boxes, dialogs and choosers from scripts.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"
#include "platform/user.h"

#include <functional>
#include <string>
#include <vector>

namespace headless {

// Forgets every window, class, timer, queued message, script and record; the desktop returns to
// 1024 x 768 and the fake clock is switched off.
void reset();

// --- Messages ---------------------------------------------------------------------------------
// Dispatches queued messages (posted ones, and WM_PAINT for invalid windows once the queue is
// empty) until none is left; returns how many were dispatched. WM_QUIT stays for the loop.
int pump();
// Pumps, and waits for messages posted from other threads, until cond() holds or timeout_ms pass.
bool pump_until(const std::function<bool()>& cond, int timeout_ms);
// Called by run_message_loop whenever its queue is empty, before it waits; a test drives a run
// of WinMain from here (press keys, close the window). Cleared by reset().
void set_idle_hook(std::function<void()> hook);
bool quit_posted(int* code = nullptr);

// Input, as the window manager would deliver it (sent to the window procedure at once). A
// command of a grayed or disabled menu item is not delivered: the user cannot choose it.
LRESULT key_down(HWND hWnd, WPARAM vk, bool repeat = false);
// The key with Shift held.
LRESULT shift_key_down(HWND hWnd, WPARAM vk);
// The mouse wheel turned by delta (120 a notch, positive away from the user) over the client area.
LRESULT wheel(HWND hWnd, int delta);
LRESULT command(HWND hWnd, uint16_t command_id);
LRESULT fire_timer(HWND hWnd, uint16_t id);
// Timers that exist on a window: id -> period in ms (0 when none).
uint16_t timer_period(HWND hWnd, uint16_t id);

// --- Window state -------------------------------------------------------------------------------
void set_desktop_rect(RECT r);
HWND main_window(); // the first top-level window created, 0 when none
std::string window_text(HWND hWnd);
bool is_shown(HWND hWnd);
bool is_maximized(HWND hWnd);
bool scroll_bar_shown(HWND hWnd, int bar);
// A child window's rectangle in its parent's client coordinates.
RECT child_rect(HWND hWnd);
// The font set on a control; false when none was set.
bool control_font(HWND hWnd, LOGFONT* lf);
int cursor_shown(); // IDC_ARROW or IDC_WAIT, 0 before any set_cursor
bool invalid(HWND hWnd);
// The sign laid over the client area (user::set_overlay_text), empty when none.
std::string overlay_text(HWND hWnd);
// The marks over the client area (user::set_overlay_marks), and how often they changed.
user::OverlayMarks overlay_marks(HWND hWnd);
int overlay_marks_changes(HWND hWnd);

// --- Message boxes ------------------------------------------------------------------------------
// Answers for the next message boxes, in order. Without a scripted answer a box answers IDOK,
// IDYES for Yes/No and Yes/No/Cancel boxes.
void answer_message_boxes(std::vector<int> answers);
struct ShownMessageBox {
    std::string text;
    std::string caption; // the default caption when the caller passed none
    uint16_t flags;
    int answer;
};
const std::vector<ShownMessageBox>& message_boxes();
const std::vector<uint16_t>& beeps();

// --- Dialogs --------------------------------------------------------------------------------
// A script runs once the procedure has handled WM_INITDIALOG. It plays the user: set texts,
// select entries, press buttons. If the dialog is still open when the script returns, IDCANCEL is
// pressed; if that does not end it, the dialog is ended with -1 (a test never hangs).
using DialogScript = std::function<void(HWND hDlg)>;
// Scripts for the next dialogs of that template name, in order. Unscripted dialogs get IDCANCEL.
void script_dialog(const char* template_name, DialogScript script);
struct ShownDialog {
    std::string name;
    int result;
    RECT rect_at_init; // window rectangle after WM_INITDIALOG (MoveCenter's work)
};
const std::vector<ShownDialog>& dialogs();
// Within a script: a button click (WM_COMMAND), an arrow of a scroll bar control
// (WM_VSCROLL/WM_HSCROLL with the code), typing into an edit (replaces its text).
void press(HWND hDlg, uint16_t id);
void scroll(HWND hDlg, uint16_t id, WPARAM code);
void type(HWND hDlg, uint16_t id, const char* text);
// The user selects entry `index` of a list (a list box tells its dialog, as a click would).
void pick(HWND hDlg, uint16_t id, int index);
// The control or window that has the keyboard focus (0 when none is known).
HWND focus();
bool dlg_item_shown(HWND hDlg, uint16_t id);
bool dialog_open(HWND hDlg);
bool dlg_item_enabled(HWND hDlg, uint16_t id);
std::vector<std::string> list_entries(HWND hDlg, uint16_t id);

// --- Help, font chooser ------------------------------------------------------------------------
struct HelpCall {
    std::string file;
    uint16_t command;
    uint32_t data;
};
const std::vector<HelpCall>& help_calls();
// The chooser's answer: the function may edit the font and returns true for OK. Unscripted
// choosers answer Cancel.
void script_choose_font(std::function<bool(LOGFONT&)> script);

struct FontChooserCall {
    HWND owner;
    uint32_t flags;
};
const std::vector<FontChooserCall>& font_chooser_calls();
// --- File dialogs -------------------------------------------------------------------------------
struct FileDialogCall {
    bool save = false;
    std::vector<std::string> filters; // "description|pattern"
    uint32_t flags = 0;
    std::string default_ext;
    std::string offered; // the name the dialog offered
    std::string start_folder; // where it started: the folder last used for the kind, else empty
    std::string file;    // the script sets the chosen path; the title is its name part
};
// The script answers one file dialog (open or save), in order: it sets call.file and returns true
// for OK. Unscripted dialogs answer Cancel. Every dialog shown is kept.
void script_file_dialog(std::function<bool(FileDialogCall&)> script);
// Shorthand: the next file dialog chooses path.
void choose_file(const std::string& path);
const std::vector<FileDialogCall>& file_dialogs();

// --- Drawing ------------------------------------------------------------------------------------
// Every primitive that reached a window's target, in device pixels (client coordinates).
struct DrawOp {
    enum Kind { FillRect, Rectangle, Polygon, Line, Text } kind;
    RECT rect;                 // FillRect, Rectangle; Text: the clip box when clipped
    std::vector<POINT> points; // Polygon: the corners; Line: from, to
    COLORREF color = 0;        // fill / text colour
    COLORREF pen = 0;
    int pen_style = 0;
    bool null_brush = false;
    std::string text;
    int16_t x = 0, y = 0;      // Text: top-left of the cell
    bool clipped = false;
    LOGFONT font;
};
const std::vector<DrawOp>& draw_ops(HWND hWnd);
void clear_draw_ops(HWND hWnd);
// The texts drawn on the window, in order.
std::vector<std::string> texts(HWND hWnd);

// Fixed text metrics of the recorder: a font of pixel height h (|lfHeight|, 16 for 0) has ascent
// h - h/5, descent h/5 and every character is h/2 wide.

// --- Printing -----------------------------------------------------------------------------------
// The headless printer: an A4 sheet at 300 dpi, all of it printable.
constexpr int kPrinterDpi = 300, kPrinterWidth = 2480, kPrinterHeight = 3508;
// The print dialog's answer: the function may set the copies and returns true for Print.
// Unscripted print dialogs answer Cancel.
struct PrintChoice {
    uint16_t copies = 1;
    bool refuse_documents = false; // the printer fails every start_doc (a file it cannot write)
};
void script_print_dialog(std::function<bool(PrintChoice&)> script);
struct PrintDialogCall {
    HWND owner;
    uint32_t flags;
};
const std::vector<PrintDialogCall>& print_dialogs();
// Every document started on a printer context: its pages with the primitives drawn on them in
// printer pixels (drawing outside a page is not recorded).
struct PrintJob {
    std::string name;
    int cursor_at_start = 0;      // the cursor shown when the document started
    std::vector<std::vector<DrawOp>> pages;
    bool ended = false, aborted = false;
    bool context_deleted = false; // the program deleted the printer context
};
const std::vector<PrintJob>& print_jobs();
// Printer contexts the print dialog handed out and the program has not deleted.
int open_printer_contexts();
// The queue reports that a document it took has failed on its device: the print failure handler
// the program set is called, as the real queue watcher calls it. False when none is set.
bool fail_queued_print(const char* document);

// --- Clipboard ----------------------------------------------------------------------------------
// The text last put on the clipboard (empty after reset).
const std::string& clipboard_text();

// --- Clock --------------------------------------------------------------------------------------
// A fake millisecond clock for kernel::get_tick_count; waits advance it instantly.
void use_fake_clock(uint32_t start);
void advance_clock(uint32_t ms);

} // namespace headless
