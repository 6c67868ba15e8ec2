// The application object, the handle table and the message queue: posted messages, queued paints
// and the quit message travel as events to one router object on the message thread.
#include "platform/core/comm_notify.h"
#include "platform/qt/qt_internal.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QScreen>
#include <QStyleFactory>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstring>
#include <malloc.h>
#include <string>

namespace qtp {

namespace {

struct AppState {
    int argc = 0;
    std::vector<std::string> args;
    std::vector<char*> argv;
    QApplication* app = nullptr;
    std::map<HWND, std::unique_ptr<Wnd>> windows;
    HWND next = 1;
    bool waiting = false; // the wait cursor is shown
};
AppState& state() {
    static AppState s;
    return s;
}

std::atomic<QObject*> g_router{nullptr};
QEvent::Type g_message_type = QEvent::None;
QEvent::Type g_paint_type = QEvent::None;
QEvent::Type g_quit_type = QEvent::None;

struct MessageEvent : QEvent {
    MessageEvent(HWND h_, UINT m_, WPARAM w_, LPARAM l_) : QEvent(g_message_type), h(h_), m(m_), w(w_), l(l_) {}
    HWND h;
    UINT m;
    WPARAM w;
    LPARAM l;
};
struct PaintEvent : QEvent {
    explicit PaintEvent(HWND h_) : QEvent(g_paint_type), h(h_) {}
    HWND h;
};
struct QuitEvent : QEvent {
    explicit QuitEvent(int c) : QEvent(g_quit_type), code(c) {}
    int code;
};

class Router : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == g_message_type) {
            auto* m = static_cast<MessageEvent*>(e);
            if (find(m->h)) deliver(m->h, m->m, m->w, m->l);
            return true;
        }
        if (e->type() == g_paint_type) {
            paint_requested(static_cast<PaintEvent*>(e)->h);
            return true;
        }
        if (e->type() == g_quit_type) {
            // exit(), not quit(): quit() would send close events to the windows.
            QCoreApplication::exit(static_cast<QuitEvent*>(e)->code);
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

// --- Handle table ---------------------------------------------------------------------------

Wnd* find(HWND h) {
    auto& s = state();
    auto it = s.windows.find(h);
    return it == s.windows.end() ? nullptr : it->second.get();
}

Wnd* find(HWND h, Kind kind) {
    Wnd* w = find(h);
    return w && w->kind == kind ? w : nullptr;
}

Wnd* add(std::unique_ptr<Wnd> w) {
    auto& s = state();
    if (s.windows.size() >= 0xFFFE) return nullptr;
    while (s.next == 0 || s.windows.count(s.next)) ++s.next;
    w->handle = s.next++;
    if (w->widget) w->widget->setProperty("kiv_hwnd", int(w->handle));
    Wnd* raw = w.get();
    s.windows.emplace(raw->handle, std::move(w));
    return raw;
}

void remove(HWND h) { state().windows.erase(h); }

HWND handle_of(const QWidget* widget) {
    if (!widget) return 0;
    QVariant v = widget->property("kiv_hwnd");
    if (!v.isValid()) return 0;
    HWND h = HWND(v.toInt());
    Wnd* w = find(h);
    return w && w->widget == widget ? h : 0;
}

std::vector<HWND> handles_with_parent(HWND parent) {
    std::vector<HWND> out;
    for (auto& [h, w] : state().windows)
        if (w->kind == Kind::Control && w->parent == parent) out.push_back(h);
    return out;
}

std::vector<HWND> frames_owned_by(HWND owner) {
    std::vector<HWND> out;
    if (!owner) return out;
    for (auto& [h, w] : state().windows)
        if (w->kind == Kind::Frame && w->parent == owner) out.push_back(h);
    return out;
}

QWidget* top_widget(HWND h) {
    Wnd* w = find(h);
    if (!w || !w->widget) return nullptr;
    return w->widget->window();
}

std::vector<QWidget*> owned_windows(QWidget* top) {
    // Depth of ownership: how many windows lie between a window and top (0 if top owns none).
    auto depth = [top](QWidget* win) {
        int d = 0;
        for (QWidget* p = win->parentWidget(); p; p = p->parentWidget()) {
            if (p->window() == top) return d + 1;
            if (p->isWindow()) ++d;
        }
        return 0;
    };
    struct Entry {
        bool popup;
        int depth;
        QWidget* win;
    };
    std::vector<Entry> found;
    for (QWidget* win : QApplication::topLevelWidgets()) {
        if (win == top || !win->isVisible()) continue;
        if (int d = depth(win)) found.push_back({win->windowType() == Qt::Popup, d, win});
    }
    std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.popup != b.popup ? b.popup : a.depth < b.depth;
    });
    std::vector<QWidget*> out;
    for (const Entry& e : found) out.push_back(e.win);
    return out;
}

LRESULT deliver(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Wnd* w = find(h);
    if (!w) return 0;
    if (w->kind == Kind::Frame && w->proc) return w->proc(h, message, wParam, lParam);
    if (w->kind == Kind::Dialog && w->dlgproc) return w->dlgproc(h, message, wParam, lParam);
    return 0;
}

bool post(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    QObject* router = g_router.load();
    if (!router) return false;
    QCoreApplication::postEvent(router, new MessageEvent(h, message, wParam, lParam));
    return true;
}

void request_paint(Wnd* w) {
    QObject* router = g_router.load();
    if (!router || w->paint_posted) return;
    w->paint_posted = true;
    // Low priority: a paint waits behind every message posted before or after it.
    QCoreApplication::postEvent(router, new PaintEvent(w->handle), Qt::LowEventPriority);
}

void make_owner_modal(QWidget* window) {
    window->setWindowModality(window->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
}

ArrowDuringModal::ArrowDuringModal() {
    if (state().waiting && QApplication::overrideCursor()) {
        QApplication::changeOverrideCursor(Qt::ArrowCursor);
        changed_ = true;
    }
}

ArrowDuringModal::~ArrowDuringModal() {
    // The program may have restored the arrow meanwhile.
    if (changed_ && state().waiting && QApplication::overrideCursor()) QApplication::changeOverrideCursor(Qt::WaitCursor);
}

} // namespace qtp

// --- The window manager's entry points ------------------------------------------------------------

namespace user {

void init_application(int argc, char** argv) {
    auto& s = qtp::state();
    if (s.app) return;
    // QApplication keeps references to argc and argv: they live in the state.
    for (int i = 0; i < argc; ++i) s.args.emplace_back(argv[i] ? argv[i] : "");
    if (s.args.empty()) s.args.emplace_back("kiv");
    for (auto& a : s.args) s.argv.push_back(a.data());
    s.argv.push_back(nullptr);
    s.argc = int(s.args.size());
    // Under X the window's pixels go to the server over the connection, not through a shared
    // memory segment: with the segment, every paint first waits for the server to let go of it
    // (a round trip) and the server's completion wakes the program once more, which costs more
    // than sending the few thousand pixels a record changes. Whoever sets the variable decides.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    // A window's image is given back to the system when it goes (a resize, the store taking it):
    // with the C library's moving threshold, the first image freed would let every later buffer
    // of up to its size come from the heap, which keeps what it once held (5 MB more at 960x768).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    s.app = new QApplication(s.argc, s.argv.data());
    // The desktop entry that belongs to the windows (org.kiv1.kiv1app.desktop for KIV1APP): a
    // Wayland desktop finds the program's name and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kiv1.") + QCoreApplication::applicationName().toLower());
    // QApplication takes the user's locale for the C library too; numbers the program prints
    // ("%.1f", "%.2f") and reads back keep the decimal point whatever the desktop language.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Windows end when the program says so, not when the last one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    qtp::g_message_type = QEvent::Type(QEvent::registerEventType());
    qtp::g_paint_type = QEvent::Type(QEvent::registerEventType());
    qtp::g_quit_type = QEvent::Type(QEvent::registerEventType());
    qtp::g_router.store(new qtp::Router);
}

HINSTANCE instance() { return 1; }

int run_message_loop() {
    if (!qtp::state().app) return 0;
    return QApplication::exec();
}

void post_quit_message(int code) {
    QObject* router = qtp::g_router.load();
    if (router) QCoreApplication::postEvent(router, new qtp::QuitEvent(code));
}

bool post_message(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return qtp::post(hWnd, message, wParam, lParam);
}

LRESULT send_message(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return qtp::deliver(hWnd, message, wParam, lParam);
}

LRESULT def_window_proc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    qtp::Wnd* w = qtp::find(hWnd, qtp::Kind::Frame);
    if (!w) return 0;
    switch (message) {
    case WM_CLOSE: destroy_window(hWnd); return 0;
    case WM_PAINT:
        // As an empty paint: erase what was asked; the window is valid once the message returns.
        if (w->invalid && w->erase) {
            qtp::fill_background(w, w->invalid_rect);
            w->erase = false;
        }
        return 0;
    default: return 0;
    }
}

bool shift_down() { return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier; }

HCURSOR load_cursor(int idc) {
    if (idc == IDC_ARROW || idc == IDC_WAIT) return HCURSOR(idc);
    return 0;
}

HCURSOR set_cursor(HCURSOR cursor) {
    auto& s = qtp::state();
    HCURSOR previous = s.waiting ? HCURSOR(IDC_WAIT) : HCURSOR(IDC_ARROW);
    if (!s.app) return previous;
    bool wait = cursor == HCURSOR(IDC_WAIT);
    if (wait != s.waiting) {
        if (wait)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        s.waiting = wait;
        // The cursor usually changes before a long wait that processes no events.
        QGuiApplication::sync();
    }
    return previous;
}

// The available area, not the whole screen: a stored window position is restored only when the
// window fits beside the panels; one that would reach under them is shown maximized instead.
RECT get_desktop_rect() {
    RECT r;
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return r;
    QRect g = s->availableGeometry();
    r.left = int16_t(g.left());
    r.top = int16_t(g.top());
    r.right = int16_t(g.left() + g.width());
    r.bottom = int16_t(g.top() + g.height());
    return r;
}

bool rect_meets_a_screen(const RECT& r) {
    QRect wanted(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(wanted)) return true;
    return false;
}

int get_system_metrics(int index) {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return 0;
    return index == SM_CXSCREEN ? s->geometry().width() : index == SM_CYSCREEN ? s->geometry().height() : 0;
}

void message_beep(uint16_t) { QApplication::beep(); }

} // namespace user

namespace {
// The serial driver tells this window manager about received bytes from the program's start on.
const bool receive_hook_set = (comm::set_receive_hook(comm::post_receive_notification), true);
} // namespace
