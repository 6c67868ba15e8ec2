// Window classes and top-level windows: the frame with its menu and scroll bars, the client area
// backed by a persistent image, invalidation and the queued WM_PAINT, geometry and input.
#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_draw_target.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QWindow>
#include <QWheelEvent>

namespace qtp {

void build_menu(Wnd* w, QMainWindow* frame, const char* menu_name); // qt_menu.cpp
void set_control_text(Wnd* w, const QString& text);                 // qt_dlgitems.cpp
QString control_text(Wnd* w);

namespace {

constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;

// The strings are owned copies, so a caller may free its WindowClass after registering. has_menu
// keeps apart a class without a menu and one whose menu name is empty.
struct ClassInfo {
    uint16_t style;
    WNDPROC proc;
    std::string icon;
    COLORREF background;
    std::string menu;
    bool has_menu;
};
// Built on first call, so the order of static initialisation does not matter. create_window holds
// a reference to an entry, which stays good when further classes are added, as std::map does not
// move its nodes.
std::map<std::string, ClassInfo>& classes() {
    static std::map<std::string, ClassInfo> c;
    return c;
}
// Counts windows created so far, including those placed explicitly; create_window takes it modulo
// 8 for the cascade step.
int g_cascade = 0;

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QRect to_qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top).normalized(); }

// The right and bottom of a RECT lie one past the last pixel, while QRect::right() is the last
// pixel itself; hence left + width. A client 640 wide at 0 gives right = 640, not 639. Coordinates
// are cut to 16 bits.
RECT to_rect(const QRect& q) {
    RECT r;
    r.left = int16_t(q.left());
    r.top = int16_t(q.top());
    r.right = int16_t(q.left() + q.width());
    r.bottom = int16_t(q.top() + q.height());
    return r;
}

// Letters and digits pass unchanged because Qt's codes for them equal the virtual key codes;
// function keys are shifted by their distance from F1, so F5 becomes VK_F1 + 4. A result of 0
// means no translation, and keyPressEvent then leaves the key to Qt.
WPARAM virtual_key(int key) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return WPARAM(VK_F1 + (key - Qt::Key_F1));
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return WPARAM(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return WPARAM(key);
    switch (key) {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    default: return 0;
    }
}

// Packs x into the low word and y into the high word, each rounded and clamped to the signed
// 16-bit range before the cast, so a far position sticks at the edge instead of wrapping. Negative
// values occur while a drag leaves the window: (-3.4, 20.6) becomes -3 and 21, packed as
// 0x0015FFFD.
LPARAM mouse_lparam(const QPointF& p) {
    return MAKELPARAM(uint16_t(int16_t(qBound(-32768, qRound(p.x()), 32767))),
                      uint16_t(int16_t(qBound(-32768, qRound(p.y()), 32767))));
}

void client_resized(HWND h, QSize old, QSize now);

// The widget keeps the handle and not a Wnd pointer: a delivered message may destroy the window,
// so each handler that needs the Wnd looks it up afresh. The handle is 0 until create_window has
// registered the window.
class ClientArea : public QWidget {
public:
    HWND h = 0;
    ClientArea() {
        setFocusPolicy(Qt::StrongFocus);
        // Without tracking, Qt reports moves only while a button is down, and WM_MOUSEMOVE would
        // be missing for plain hovering.
        setMouseTracking(true);
        // Qt does not clear the area before paintEvent, which avoids flicker but obliges
        // paintEvent to cover all of the region: the image first, then the background colour for
        // what the image does not reach.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        // Only a blit: the system draws into the image after invalidations and resizes.
        QPainter p(this);
        Wnd* w = qtp::find(h, Kind::Frame);
        if (!w) return;
        // The rectangles of the region, not their bounding box: a released context asks for the
        // pixels it changed, which may lie far apart.
        const QRegion& region = e->region();
        // Must come before paints_store: if the image no longer lies where it was put in the
        // store, this gives the window its own copy again, and the blit below then takes place
        // instead of being skipped.
        check_store(w);
        // Into the store that the image lies in, the pixels are there already.
        if (!w->image.isNull() && !paints_store(w, p))
            for (const QRect& r : region) p.drawImage(r.topLeft(), w->image, r);
        // Whatever lies outside the image, which is the whole region while the image is null.
        QRegion rest = region.subtracted(QRegion(QRect(QPoint(0, 0), w->image.size())));
        for (const QRect& q : rest) p.fillRect(q, qcolor(w->background));
        if (!w->marks.empty()) qtp::paint_overlay_marks(p, w->marks);
        if (!w->overlay.isEmpty()) qtp::paint_overlay(p, size(), w->overlay);
        // Comes last, when the painter's device can be compared with the store. If they match, the
        // client image moves into the store and later paints there need no blit. take_store
        // refuses while marks, an overlay or child widgets exist, so what was just drawn over the
        // image does not become part of it.
        painted_store(w, p);
        paint_probe(region);
        pixels_painted(h, region);
    }
    void resizeEvent(QResizeEvent* e) override { client_resized(h, e->oldSize(), e->size()); }
    bool event(QEvent* e) override {
        // A child widget is painted over the client, in the store: the image leaves it first.
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::Move)
            if (Wnd* w = qtp::find(h, Kind::Frame)) leave_store(w);
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        WPARAM vk = virtual_key(e->key());
        if (!vk || !qtp::find(h)) return QWidget::keyPressEvent(e);
        // The low word is the repeat count, fixed at 1, since Qt sends a separate event for each
        // auto-repeat; those carry the flag that tells them from a first press.
        LPARAM l = 1 | (e->isAutoRepeat() ? KEY_PREVIOUSLY_DOWN : 0);
        deliver(h, WM_KEYDOWN, vk, l);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        WPARAM keys = (e->buttons() & Qt::LeftButton) ? 0x0001 : 0;
        deliver(h, WM_MOUSEMOVE, keys, mouse_lparam(e->position()));
    }
    // Other buttons go to the base class, which ignores the event so that it can travel on to the
    // parent widget.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) deliver(h, WM_LBUTTONDOWN, 0x0001, mouse_lparam(e->position()));
        else QWidget::mousePressEvent(e);
    }
    // One event moves the bar one step whatever the size of its delta; a positive delta means up,
    // hence the Sub action. Without a shown bar the procedure gets WM_MOUSEWHEEL with the signed
    // delta and the position in client coordinates. Purely horizontal movement has dy == 0 and is
    // left to Qt.
    void wheelEvent(QWheelEvent* e) override {
        // The wheel works as the arrows of the vertical scroll bar, when the window shows one.
        Wnd* w = qtp::find(h, Kind::Frame);
        QScrollBar* bar = w ? w->bars[SB_VERT].data() : nullptr;
        int dy = e->angleDelta().y();
        if (dy == 0) return QWidget::wheelEvent(e);
        if (!bar || bar->isHidden()) {
            deliver(h, WM_MOUSEWHEEL, WPARAM(int16_t(qBound(-32768, dy, 32767))), mouse_lparam(e->position()));
            return;
        }
        bar->triggerAction(dy > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    }
};

// The top-level widget around the menu, the client and the scroll bars. It turns window system
// events into messages and takes the client image out of the store before events that may replace
// the store's pixels.
class FrameWindow : public QMainWindow {
public:
    HWND h = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        // The procedure decides; its default handling destroys the window.
        e->ignore();
        if (qtp::find(h, Kind::Frame)) deliver(h, WM_CLOSE, 0, 0);
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange && qtp::find(h, Kind::Frame)) screensaver_activation(h, isActiveWindow());
        QMainWindow::changeEvent(e);
    }
    // An invalidation made while the window was hidden stays recorded in w->invalid, but
    // paint_requested does not act on it then. Asking again here is what brings the first
    // WM_PAINT.
    void showEvent(QShowEvent* e) override {
        QMainWindow::showEvent(e);
        if (Wnd* w = qtp::find(h, Kind::Frame); w && w->invalid) request_paint(w);
    }
    void resizeEvent(QResizeEvent* e) override {
        // The store's image is made again at the new size, without the old pixels.
        if (Wnd* w = qtp::find(h, Kind::Frame)) leave_store(w);
        QMainWindow::resizeEvent(e);
    }
    void hideEvent(QHideEvent* e) override {
        if (Wnd* w = qtp::find(h, Kind::Frame)) leave_store(w);
        QMainWindow::hideEvent(e);
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ScreenChangeInternal || e->type() == QEvent::WinIdChange)
            if (Wnd* w = qtp::find(h, Kind::Frame)) leave_store(w);
        // An update request paints what is due and flushes it to the window's image.
        const bool done = QMainWindow::event(e);
        // Runs after the base handler, when the widgets have been painted and flushed. The window
        // is looked up again because that handler may have run code that destroyed it. take_store
        // returns at once if the image is already in the store or cannot lie there.
        if (e->type() == QEvent::UpdateRequest) {
            pixels_flushed();
            if (Wnd* w = qtp::find(h, Kind::Frame)) take_store(w);
        }
        return done;
    }
};

// Replaces the client image before WM_SIZE goes out, so that a procedure drawing from its handler
// meets the new size. The old pixels stay at the top left and new space gets the background
// colour. Only then is the exposed area invalidated, for which the window is looked up again, as
// the procedure may have destroyed it.
void client_resized(HWND h, QSize old, QSize now) {
    Wnd* w = qtp::find(h, Kind::Frame);
    if (!w) return;
    // The sizes already agree when create_window made the image from the laid-out client; WM_SIZE
    // is still delivered. An empty new size leaves a null image, and invalidate then has nothing
    // to mark.
    if (w->image.size() != now) {
        QImage image;
        if (now.width() > 0 && now.height() > 0) {
            image = QImage(now, QImage::Format_RGB32);
            image.fill(qcolor(w->background));
            if (!w->image.isNull()) {
                // The painter must end before the image is assigned below: a QImage copied while a
                // painter is active on it is copied in full rather than shared.
                QPainter p(&image);
                p.drawImage(0, 0, w->image);
            }
        }
        // The window's own image now: the store is made again at the new size at the next paint.
        w->image = image;
        w->in_store = false;
        w->store = nullptr;
    }
    auto* frame = static_cast<QMainWindow*>(w->widget.data());
    WPARAM type = frame && frame->isMaximized() ? SIZE_MAXIMIZED : frame && frame->isMinimized() ? SIZE_MINIMIZED
                                                                                                 : SIZE_RESTORED;
    deliver(h, WM_SIZE, type, MAKELPARAM(uint16_t(now.width()), uint16_t(now.height())));
    w = qtp::find(h, Kind::Frame);
    if (!w) return;
    // Qt reports an invalid old size with a widget's first resize, so everything is due then. The
    // class styles ask for the same on a change of width or height.
    bool whole = !old.isValid() || ((w->class_style & CS_HREDRAW) && old.width() != now.width()) ||
                 ((w->class_style & CS_VREDRAW) && old.height() != now.height());
    if (whole) {
        invalidate(w, nullptr, true);
    } else {
        // Growing from 300 to 400 in width alone marks just the strip from x = 300. Growing in
        // both directions marks two strips, which invalidate joins into their bounding box, so
        // 300x200 to 400x250 ends up as the whole client. Shrinking gives negative extents, which
        // count as empty.
        QRect right(old.width(), 0, now.width() - old.width(), now.height());
        QRect bottom(0, old.height(), now.width(), now.height() - old.height());
        if (!right.isEmpty()) invalidate(w, &right, true);
        if (!bottom.isEmpty()) invalidate(w, &bottom, true);
    }
}

// Qt normally lays out later, from a posted event. Activating the layouts here makes the client's
// size correct at once, which create_window needs for its first image. A widget that is not a
// QMainWindow is left alone.
void relayout(Wnd* w) {
    if (!w->widget) return;
    if (auto* frame = qobject_cast<QMainWindow*>(w->widget.data())) {
        if (QWidget* c = frame->centralWidget(); c && c->layout()) c->layout()->activate();
        if (frame->layout()) frame->layout()->activate();
    }
}

} // namespace

// --- Painting -------------------------------------------------------------------------------

void fill_background(Wnd* w, const QRect& rect) {
    // Writes to the image directly and schedules a blit of the same rectangle; the invalid area is
    // not changed, so no WM_PAINT follows from this.
    if (w->image.isNull() || rect.isEmpty()) return;
    {
        QPainter p(&w->image);
        p.fillRect(rect, qcolor(w->background));
    }
    if (w->client) w->client->update(rect);
}

// A null rect means the whole client. The area is clipped to the image, and an empty result asks
// for no paint. Only one rectangle is kept: 10x10 squares at (0,0) and (90,90) join into 100x100.
// A request to erase sticks until validate, even if later calls pass false.
void invalidate(Wnd* w, const QRect* rect, bool erase) {
    QRect full(QPoint(0, 0), w->image.size());
    QRect add = rect ? rect->normalized().intersected(full) : full;
    if (add.isEmpty()) return;
    w->invalid_rect = w->invalid ? w->invalid_rect.united(add) : add;
    w->invalid = true;
    if (erase) w->erase = true;
    // dispatch_paint compares this count before and after the procedure runs to learn whether
    // something was invalidated meanwhile.
    ++w->inval_seq;
    request_paint(w);
}

// Leaves inval_seq alone: it must only move forward, or a paint in progress could miss an
// invalidation.
void validate(Wnd* w) {
    w->invalid = false;
    w->erase = false;
    w->invalid_rect = QRect();
}

// The queued request arrives here, possibly after the window has gone or been painted by
// update_window, so the state is tested anew. paint_posted is cleared before those tests and is
// therefore false whichever way this returns.
void paint_requested(HWND h) {
    Wnd* w = qtp::find(h, Kind::Frame);
    if (!w) return;
    w->paint_posted = false;
    // A paint in progress asks again when it returns; a hidden window when it is shown.
    if (!w->invalid || w->in_paint || !w->widget || !w->widget->isVisible()) return;
    dispatch_paint(h);
}

// Sends WM_PAINT synchronously. in_paint stops a nested paint when the procedure itself calls
// update_window or runs an event loop.
void dispatch_paint(HWND h) {
    Wnd* w = qtp::find(h, Kind::Frame);
    if (!w || w->in_paint) return;
    w->in_paint = true;
    w->paint_began = false;
    uint32_t seq = w->inval_seq;
    deliver(h, WM_PAINT, 0, 0);
    w = qtp::find(h, Kind::Frame);
    if (!w) return;
    w->in_paint = false;
    // Valid now, unless something was invalidated after the paint began.
    uint32_t since = w->paint_began ? w->paint_seq : seq;
    // With the count at 5 on entry and no paint begun, an unchanged 5 makes the window valid even
    // if the procedure drew nothing, so an ignored WM_PAINT does not repeat forever. A count of 6
    // means new damage, and another paint is requested unless that damage has been validated
    // since. If a paint began, its own count is the reference instead.
    if (w->inval_seq == since)
        validate(w);
    else if (w->invalid)
        request_paint(w);
}

} // namespace qtp

namespace user {

using qtp::find;
using qtp::Kind;
using qtp::Wnd;

// The first registration of a name stands; a second one returns false and changes nothing.
bool register_class(const WindowClass& wc) {
    if (!wc.name || !wc.proc) return false;
    auto& c = qtp::classes();
    if (c.count(wc.name)) return false;
    c[wc.name] = {wc.style, wc.proc, wc.icon ? wc.icon : "", wc.background, wc.menu ? wc.menu : "", wc.menu != nullptr};
    return true;
}

// Returns 0 for an unknown class, without a QApplication, if the window cannot be registered, or
// if it does not survive WM_CREATE. The order matters: widgets, registration, handles, layout,
// image, WM_CREATE, first invalidation, and showing last.
HWND create_window(const char* class_name, const char* title, uint32_t style, int16_t x, int16_t y, int16_t width,
                   int16_t height, HWND parent) {
    if (!class_name || !QApplication::instance()) return 0;
    auto& classes = qtp::classes();
    auto it = classes.find(class_name);
    if (it == classes.end()) return 0;
    const qtp::ClassInfo& cls = it->second;

    auto* frame = new qtp::FrameWindow;
    if (QWidget* owner = qtp::top_widget(parent)) {
        frame->setParent(owner, Qt::Window);
    }
    if (style & WS_POPUP) {
        frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        if (style & WS_BORDER) {
            // The thin black line around it: the frame's own background in a one-pixel margin.
            frame->setContentsMargins(1, 1, 1, 1);
            QPalette pal = frame->palette();
            pal.setColor(QPalette::Window, Qt::black);
            frame->setPalette(pal);
            frame->setAutoFillBackground(true);
        }
    }
    auto* central = new QWidget(frame);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The client and the bars are created without a parent; adding them to the grid hands them to
    // central, and so to the frame. Deleting the frame is thus enough to free them all.
    auto* client = new qtp::ClientArea;
    auto* hbar = new QScrollBar(Qt::Horizontal);
    auto* vbar = new QScrollBar(Qt::Vertical);
    grid->addWidget(client, 0, 0);
    grid->addWidget(vbar, 0, 1);
    grid->addWidget(hbar, 1, 0);
    hbar->setVisible(style & WS_HSCROLL);
    vbar->setVisible(style & WS_VSCROLL);
    frame->setCentralWidget(central);
    frame->setWindowTitle(qtp::from_ansi(title));
    // Keyboard focus given to the frame goes to the client, where keyPressEvent turns keys into
    // messages.
    frame->setFocusProxy(client);
    if (const res::IconResource* icon = res::find_icon(cls.icon.c_str()); icon && icon->xpm)
        frame->setWindowIcon(QPixmap(icon->xpm));

    auto w = std::make_unique<Wnd>();
    w->kind = Kind::Frame;
    w->widget = frame;
    w->parent = qtp::find(parent) ? parent : 0;
    w->proc = cls.proc;
    w->class_name = class_name;
    w->class_style = cls.style;
    w->background = cls.background;
    w->client = client;
    w->bars[SB_HORZ] = hbar;
    w->bars[SB_VERT] = vbar;
    // The table owns the Wnd from here on. raw is good only until the next delivered message,
    // after which it has to be looked up again.
    Wnd* raw = qtp::add(std::move(w));
    if (!raw) {
        delete frame;
        return 0;
    }
    HWND h = raw->handle;
    // Both widgets need the handle before any of their events can find the window.
    frame->h = h;
    client->h = h;
    if (cls.has_menu) qtp::build_menu(raw, frame, cls.menu.c_str());
    qtp::wire_scroll_bar(hbar, h, 0, SB_HORZ);
    qtp::wire_scroll_bar(vbar, h, 0, SB_VERT);
    qtp::apply_scroll_state(hbar, raw->scroll[SB_HORZ]);
    qtp::apply_scroll_state(vbar, raw->scroll[SB_VERT]);

    // Default placement: three quarters of the desktop, cascaded.
    QRect avail = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                   : QRect(0, 0, 800, 600);
    // The offset runs from 0 to 168 pixels and starts over with the ninth window.
    int step = 24 * (qtp::g_cascade++ % 8);
    // x alone decides whether the position is the default one, and width alone whether the size
    // is: y and height are ignored in those cases. On a desktop of 1920x1040 the default size is
    // 1440x780.
    int fx = x == CW_USEDEFAULT ? avail.left() + 40 + step : x;
    int fy = x == CW_USEDEFAULT ? avail.top() + 30 + step : y;
    int fw = width == CW_USEDEFAULT ? avail.width() * 3 / 4 : width;
    int fh = width == CW_USEDEFAULT ? avail.height() * 3 / 4 : height;
    frame->resize(std::max(fw, 1), std::max(fh, 1));
    frame->move(fx, fy);
    qtp::relayout(raw);
    QSize size = client->size();
    if (size.width() > 0 && size.height() > 0) {
        // The image must exist before WM_CREATE, so that the procedure can draw and invalidate
        // there; invalidate clips to the image and would drop everything without one.
        raw->image = QImage(size, QImage::Format_RGB32);
        raw->image.fill(qtp::qcolor(raw->background));
    }

    // A procedure that answers -1 refuses the window, which is then taken down the usual way,
    // including WM_DESTROY.
    if (qtp::deliver(h, WM_CREATE, 0, 0) == -1) {
        destroy_window(h);
        return 0;
    }
    if (!(raw = qtp::find(h, Kind::Frame))) return 0;
    // Marked before showing, so that showEvent finds the window invalid and asks for the paint.
    qtp::invalidate(raw, nullptr, true);
    if (style & WS_VISIBLE) frame->show();
    return h;
}

// WM_DESTROY reaches a frame while its handle, children and timers still work; children and owned
// windows follow, then timers, drawing targets and the handle itself. Dialogs are ended with
// result 0 instead.
bool destroy_window(HWND hWnd) {
    Wnd* w = qtp::find(hWnd);
    if (!w || w->destroying) return false;
    if (w->kind == Kind::Dialog) {
        end_dialog(hWnd, 0);
        return true;
    }
    // A procedure that calls destroy_window again from its WM_DESTROY gets false instead of
    // recursing.
    w->destroying = true;
    if (w->kind == Kind::Frame) {
        qtp::deliver(hWnd, WM_DESTROY, 0, 0);
        qtp::screensaver_forget(hWnd);
    }
    for (HWND child : qtp::handles_with_parent(hWnd)) destroy_window(child);
    // A modeless window goes with its owner, each getting its WM_DESTROY.
    for (HWND owned : qtp::frames_owned_by(hWnd)) destroy_window(owned);
    // Comes after the messages, so timers set while handling WM_DESTROY go too.
    qtp::kill_timers_of(hWnd);
    if (!(w = qtp::find(hWnd))) return true;
    for (qtp::ImageTarget* t : w->targets) t->detach();
    // Taken before remove, after which w must not be used.
    QPointer<QWidget> widget = w->widget;
    qtp::remove(hWnd);
    if (widget) {
        // The handle is already gone, so the hide event finds no window to act on. Deletion is
        // deferred because this may run inside one of the widget's own handlers, as when
        // closeEvent delivers WM_CLOSE.
        widget->hide();
        widget->deleteLater();
    }
    return true;
}

bool is_window(HWND hWnd) { return qtp::find(hWnd) != nullptr; }

// Returns whether the window was visible before the call, not whether the call succeeded. Controls
// know only shown and hidden.
bool show_window(HWND hWnd, int cmd) {
    Wnd* w = qtp::find(hWnd);
    if (!w || !w->widget) return false;
    QWidget* wid = w->widget;
    bool was_visible = wid->isVisible();
    if (w->kind == Kind::Control) {
        wid->setVisible(cmd != SW_HIDE);
        return was_visible;
    }
    switch (cmd) {
    case SW_HIDE: wid->hide(); break;
    case SW_SHOWMAXIMIZED: wid->showMaximized(); break;
    case SW_SHOWMINIMIZED: wid->showMinimized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: wid->showNormal(); break;
    default: wid->show(); break;
    }
    return was_visible;
}

// Paints at once instead of waiting for the queued request, and does nothing if no area is invalid
// or a paint is already running.
void update_window(HWND hWnd) {
    Wnd* w = qtp::find(hWnd, Kind::Frame);
    if (w && w->widget && w->widget->isVisible() && QThread::currentThread()->loopLevel() == 0) {
        // Outside every event loop a window just shown is not on the screen yet: let the window
        // system show it, so that what is drawn now appears.
        QWindow* native = w->widget->windowHandle();
        QElapsedTimer waited;
        waited.start();
        // Checks about every 5 ms and gives up after 2 seconds, so a window that is not exposed
        // cannot hold the caller for good. User input stays queued meanwhile. Other events may
        // destroy the window, hence the new lookup after the loop.
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!native || native->isExposed() || waited.elapsed() >= 2000) break;
            QThread::msleep(5);
        }
        w = qtp::find(hWnd, Kind::Frame);
    }
    if (w && w->invalid && !w->in_paint && w->widget && w->widget->isVisible()) qtp::dispatch_paint(hWnd);
}

void set_window_text(HWND hWnd, const char* text) {
    Wnd* w = qtp::find(hWnd);
    if (!w || !w->widget) return;
    if (w->kind == Kind::Control)
        qtp::set_control_text(w, qtp::from_ansi(text));
    else
        w->widget->setWindowTitle(qtp::from_ansi(text));
}

size_t get_window_text(HWND hWnd, char* buffer, size_t size) {
    Wnd* w = qtp::find(hWnd);
    if (!w || !w->widget) return qtp::to_ansi(QString(), buffer, size);
    QString text = w->kind == Kind::Control ? qtp::control_text(w) : w->widget->windowTitle();
    return qtp::to_ansi(text, buffer, size);
}

// For a frame this is the client without menu and scroll bars. The origin is (0,0), so right and
// bottom are the width and height; an unknown window gives all zeros.
RECT get_client_rect(HWND hWnd) {
    Wnd* w = qtp::find(hWnd);
    if (!w || !w->widget) return {};
    QSize s = w->kind == Kind::Frame && w->client ? w->client->size() : w->widget->size();
    return qtp::to_rect(QRect(QPoint(0, 0), s));
}

// Screen coordinates in both cases; a top-level window includes its title bar and borders, which a
// control does not have.
RECT get_window_rect(HWND hWnd) {
    Wnd* w = qtp::find(hWnd);
    if (!w || !w->widget) return {};
    if (w->kind == Kind::Control) return qtp::to_rect(QRect(w->widget->mapToGlobal(QPoint(0, 0)), w->widget->size()));
    return qtp::to_rect(w->widget->frameGeometry());
}

void move_window(HWND hWnd, int16_t x, int16_t y, int16_t width, int16_t height, bool repaint) {
    Wnd* w = qtp::find(hWnd);
    if (!w || !w->widget) return;
    QWidget* wid = w->widget;
    if (w->kind == Kind::Control) {
        wid->setGeometry(x, y, std::max<int>(width, 0), std::max<int>(height, 0));
        if (repaint) wid->update();
        return;
    }
    // The rectangle is the frame's; Qt sizes the inside and places the frame.
    QRect frame = wid->frameGeometry(), inner = wid->geometry();
    // The decorations are deducted because Qt sizes the inside: with a frame of 816x639 around
    // 800x600, a request for 500x400 resizes the inside to 484x361. At least one pixel remains.
    // move() below does take the outer corner, so x and y need no correction.
    int fw = std::max(1, width - (frame.width() - inner.width()));
    int fh = std::max(1, height - (frame.height() - inner.height()));
    // A dialog's size is fixed, and setFixedSize moves both its minimum and maximum, which would
    // otherwise hold back a plain resize.
    if (w->kind == Kind::Dialog)
        wid->setFixedSize(fw, fh);
    else
        wid->resize(fw, fh);
    wid->move(x, y);
    qtp::relayout(w);
}

bool is_zoomed(HWND hWnd) {
    Wnd* w = qtp::find(hWnd);
    return w && w->widget && w->kind != Kind::Control && w->widget->isMaximized();
}

void bring_to_top(HWND hWnd) {
    Wnd* w = qtp::find(hWnd);
    if (!w || !w->widget || w->kind == Kind::Control || !w->widget->isVisible()) return;
    w->widget->raise();
    // Owned windows stay above their owner: a dialog or an open menu must not go under the
    // window that the Always On Top option raises with every record.
    for (QWidget* owned : qtp::owned_windows(w->widget)) owned->raise();
}

bool is_active(HWND hWnd) {
    Wnd* w = qtp::find(hWnd);
    return w && w->widget && w->kind != Kind::Control && w->widget->isActiveWindow();
}

void set_overlay_text(HWND hWnd, const char* text) {
    Wnd* w = qtp::find(hWnd, Kind::Frame);
    if (!w || !w->client) return;
    const QString now = QString::fromLocal8Bit(text ? text : "");
    // Null and empty text are the same and remove the overlay. Unchanged text returns early and
    // spares the image its move out of the store, where it can go back only once the overlay is
    // empty.
    if (now == w->overlay) return;
    qtp::leave_store(w); // the sign is drawn over the client in the store, never into the image
    w->overlay = now;
    w->client->update(); // the whole area: its dimming comes or goes; the image is not touched
}

void set_overlay_marks(HWND hWnd, const OverlayMarks& marks) {
    Wnd* w = qtp::find(hWnd, Kind::Frame);
    if (!w || !w->client || marks == w->marks) return;
    // Only where marks were or are: the rest of the window shows the same pixels as before.
    const QRegion changed = qtp::overlay_marks_region(w->marks).united(qtp::overlay_marks_region(marks));
    qtp::leave_store(w);
    w->marks = marks;
    w->client->update(changed);
}

void invalidate_rect(HWND hWnd, const RECT* rect, bool erase) {
    Wnd* w = qtp::find(hWnd);
    if (!w || !w->widget) return;
    // Windows other than frames have no image or WM_PAINT here: Qt repaints the whole widget, and
    // rect and erase are not used.
    if (w->kind != Kind::Frame) {
        w->widget->update();
        return;
    }
    if (rect) {
        QRect q = qtp::to_qrect(*rect);
        qtp::invalidate(w, &q, erase);
    } else {
        qtp::invalidate(w, nullptr, erase);
    }
}

bool enable_window(HWND hWnd, bool enable) {
    Wnd* w = qtp::find(hWnd);
    if (!w || !w->widget) return false;
    // Returns the earlier state, true if the window was disabled. Qt also reports a widget as
    // disabled when its parent is, so this need not reflect an earlier call for this window.
    bool was_disabled = !w->widget->isEnabled();
    w->widget->setEnabled(enable);
    return was_disabled;
}

bool is_window_enabled(HWND hWnd) {
    Wnd* w = qtp::find(hWnd);
    return w && w->widget && w->widget->isEnabled();
}

void set_window_font(HWND hCtl, const LOGFONT& lf) {
    Wnd* w = qtp::find(hCtl);
    if (w && w->widget) w->widget->setFont(qtp::font_from_logfont(lf, qtp::screen_dpi()));
}

} // namespace user
