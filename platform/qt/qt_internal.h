// Shared state of the Qt window manager: the handle table and what windows, controls and dialogs keep.
#pragma once

#include "platform/gdi.h"
#include "platform/posix/pixel_probe.h"
#include "platform/qt/qt_solid_fills.h"
#include "platform/resource.h"
#include "platform/user.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QFont;
class QPainter;
class QPaintDevice;
class QScrollBar;

namespace qtp {

class ImageTarget;

enum class Kind { Frame, Control, Dialog };

// What a control is, as the dialog and control functions need to know it.
enum class Ctl { Label, Icon, Edit, MultiEdit, List, Combo, Button, Radio, Check, Group, ScrollBar, Arrows };

struct ScrollState {
    int min = 0, max = 100, pos = 0;
};

struct Wnd {
    HWND handle = 0;
    Kind kind = Kind::Frame;
    QPointer<QWidget> widget; // frame: its main window; control: the control; dialog: the dialog
    bool destroying = false;

    // Frames: procedure, class, client image and its invalid region, menu, own scroll bars.
    WNDPROC proc = nullptr;
    std::string class_name;
    uint16_t class_style = 0;
    COLORREF background = 0;
    QPointer<QWidget> client;
    QImage image;
    // The image lies in the window's backing store (qt_store_image.cpp): where, to tell when the
    // store has moved it.
    bool in_store = false;
    const QImage* store = nullptr;
    const uchar* store_bits = nullptr;
    qsizetype store_bpl = 0;
    QSize store_size;
    QPoint store_at;
    bool invalid = false, erase = false, paint_posted = false, in_paint = false, paint_began = false;
    QRect invalid_rect;
    uint32_t inval_seq = 0, paint_seq = 0;
    std::map<uint16_t, QPointer<QAction>> menu_items; // command -> action
    std::map<uint16_t, bool> menu_checked;
    QPointer<QScrollBar> bars[2]; // SB_HORZ, SB_VERT
    ScrollState scroll[2];
    std::vector<ImageTarget*> targets; // live device contexts on the image
    SolidFills solid;                  // what fills left in the image
    QString overlay;                   // the sign over the client area, never in the image
    user::OverlayMarks marks;          // the marks over the client area, never in the image

    // Controls: owner window or dialog, control number, kind, list sorting, scroll state. Frames:
    // the owner they were created with (0 for none).
    HWND parent = 0;
    uint16_t id = 0;
    Ctl ctl = Ctl::Label;
    bool sorted = false;
    ScrollState ctl_scroll;

    // Dialogs: procedure, end state, the controls in template order.
    DLGPROC dlgproc = nullptr;
    bool ended = false;
    int result = 0;
    std::vector<HWND> items;
};

// --- Handle table ---------------------------------------------------------------------------
Wnd* find(HWND h);
Wnd* find(HWND h, Kind kind);
Wnd* add(std::unique_ptr<Wnd> w); // assigns a free handle
void remove(HWND h);
HWND handle_of(const QWidget* widget); // the handle of a registered widget, 0 otherwise
std::vector<HWND> handles_with_parent(HWND parent);
// The top-level windows created with `owner` as their owner (a modeless window beside it).
std::vector<HWND> frames_owned_by(HWND owner);
// The top-level widget of a window, dialog or control (owner of message boxes and dialogs).
QWidget* top_widget(HWND h);
// The visible windows that top owns (its dialogs, message boxes, open menus and drop-down lists),
// in the order they must be raised to stay above it: owners before what they own, popups last.
std::vector<QWidget*> owned_windows(QWidget* top);

// Sends a message to a frame's window procedure or a dialog's procedure; 0 for anything else.
LRESULT deliver(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for the message thread (any thread).
bool post(HWND h, UINT message, WPARAM wParam, LPARAM lParam);

// --- Painting of frames ---------------------------------------------------------------------
void invalidate(Wnd* w, const QRect* rect, bool erase);
// KIV_PAINT_PROBE: a client area painted rect (platform/qt/qt_paint_probe.cpp).
void paint_probe(const QRegion& painted);
// KIV_PIXEL_PROBE (platform/qt/qt_paint_probe.cpp): a drawing context released on a frame's
// client area, a paint of it, and the end of a window's update, when what it painted is in the
// window's image (flushed to the display server).
void note_drawn(HWND h, const QRegion& touched);
void note_painted(HWND h, const QRegion& painted);
void note_flushed();
inline void pixels_drawn(HWND h, const QRegion& touched) {
    if (pixel_probe::on) note_drawn(h, touched);
}
inline void pixels_painted(HWND h, const QRegion& painted) {
    if (pixel_probe::on) note_painted(h, painted);
}
inline void pixels_flushed() {
    if (pixel_probe::on) note_flushed();
}
void validate(Wnd* w);
void request_paint(Wnd* w);  // queues WM_PAINT once, behind the other messages
void paint_requested(HWND h); // the queued WM_PAINT arrived
void dispatch_paint(HWND h);
void fill_background(Wnd* w, const QRect& rect);
// The sign over a client area of that size: the area dimmed and the text's lines in a box in the
// middle (platform/qt/qt_overlay.cpp). p is clipped to what is being painted.
void paint_overlay(QPainter& p, const QSize& area, const QString& text);
// The marks over a client area, under the sign (platform/qt/qt_overlay.cpp), and the area they
// cover.
void paint_overlay_marks(QPainter& p, const user::OverlayMarks& marks);
QRegion overlay_marks_region(const user::OverlayMarks& marks);

// --- The client image in the backing store (platform/qt/qt_store_image.cpp) -----------------
// Where the platform keeps one image of the whole window that stays as painted between paints
// (the X server's and the offscreen platforms, one device pixel per pixel), a frame's client image
// is the client's part of that image: 4 bytes per pixel, not 8 (the image and a store beside it).
// After an update, when nothing lies over the client (no sign, no marks, no child widget).
void take_store(Wnd* w);
// The image becomes the window's own again, a copy of its pixels: before whatever may move or drop
// the store's image (a resize, a hide, a new screen) or must be drawn over the client.
void leave_store(Wnd* w);
// Before a paint: an image whose store moved without notice is not read (its pixels are gone);
// the window gets an image of its own and paints all of it again.
void check_store(Wnd* w);
// After a paint with p: when p painted into the store, the image moves into it.
void painted_store(Wnd* w, QPainter& p);
// p paints into the very pixels the image lies in: nothing to copy.
bool paints_store(const Wnd* w, QPainter& p);

// --- Scroll bars ----------------------------------------------------------------------------
// Makes a Qt scroll bar behave as a window's own bar (ctl 0, bar SB_HORZ/SB_VERT) or as a control:
// it reports to owner and moves only where the procedure puts it.
void wire_scroll_bar(QScrollBar* sb, HWND owner, HWND ctl, int bar);
void apply_scroll_state(QScrollBar* sb, const ScrollState& st);

// --- Timers, screen saver -------------------------------------------------------------------
void kill_timers_of(HWND h);
int timer_interval(HWND h, uint16_t id); // -1 when there is no such timer (tests)
void screensaver_activation(HWND h, bool active);
void screensaver_forget(HWND h);
bool screensaver_inhibited(); // tests

// The program's modal windows block the window that owns them and its owners, not the whole
// program: the help viewer, owned by none of them, stays usable beside any dialog. A window
// without an owner blocks every window.
void make_owner_modal(QWidget* window);

// Modal windows show the arrow while they are open, even when the program shows the wait cursor
// (it shows it around long work, and a message box may come in between).
class ArrowDuringModal {
public:
    ArrowDuringModal();
    ~ArrowDuringModal();
    ArrowDuringModal(const ArrowDuringModal&) = delete;
    ArrowDuringModal& operator=(const ArrowDuringModal&) = delete;

private:
    bool changed_ = false;
};

// --- Texts ----------------------------------------------------------------------------------
// The system's texts are in its 8-bit character set, Windows-1252.
QString from_ansi(const char* text, int length = -1);
// Writes text in Windows-1252 (characters it lacks as '?'), terminated, truncated to size - 1;
// returns the number of characters written.
size_t to_ansi(const QString& text, char* buffer, size_t size);
std::string to_ansi(const QString& text);
// "&File" as a plain text: "File"; "&&" stays one "&".
QString strip_mnemonic(const QString& text);
// An edit field's text read as the dialog manager reads integers.
int parse_dlg_int(const QString& text, bool is_signed, bool* ok);

// --- Fonts ----------------------------------------------------------------------------------
// The family that stands in for a face name ("MS Sans Serif", "System" and unknown names: DejaVu Sans).
QString family_for_face(const char* face);
// A QFont for a logical font on a device of the given resolution: height < 0 is the pixel size,
// > 0 the cell height (the largest pixel size whose line height fits), 0 a default size.
QFont font_from_logfont(const LOGFONT& lf, int dpi);
// Writes family, pixel height (negative), weight and styles of font into *lf.
void logfont_from_font(const QFont& font, int dpi, LOGFONT* lf);
int screen_dpi();

// --- Dialog units ---------------------------------------------------------------------------
struct BaseUnits {
    int x = 7, y = 13;
};
BaseUnits base_units(const QFont& font);
QFont dialog_font(const res::DialogResource& tpl);

} // namespace qtp
