// Screen saver refusal: while the main window is active it is asked every 30 s (and on activation)
// with WM_SYSCOMMAND SC_SCREENSAVE; a nonzero answer inhibits the desktop's screen saver over the
// session bus, passing the request on releases it.
#include "platform/qt/qt_internal.h"

#include <QCoreApplication>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QTimer>

namespace qtp {

namespace {

constexpr int kAskInterval = 30000;

struct Saver {
    HWND main = 0;          // the window that is asked: the first frame that became active
    QTimer* timer = nullptr;
    bool inhibited = false;
    uint32_t cookie = 0;
};
Saver& saver() {
    static Saver s;
    return s;
}

QDBusMessage call(const char* method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), QLatin1String(method));
}

void inhibit() {
    Saver& s = saver();
    if (s.inhibited) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return; // no desktop session: nothing to hold back
    QDBusMessage m = call("Inhibit");
    m << QCoreApplication::applicationName() << QStringLiteral("Measurement in progress");
    QDBusReply<uint32_t> reply = bus.call(m, QDBus::Block, 2000);
    if (!reply.isValid()) return;
    s.cookie = reply.value();
    s.inhibited = true;
}

void uninhibit() {
    Saver& s = saver();
    if (!s.inhibited) return;
    s.inhibited = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage m = call("UnInhibit");
    m << s.cookie;
    bus.call(m, QDBus::NoBlock);
}

void ask() {
    Saver& s = saver();
    if (!find(s.main, Kind::Frame)) return;
    if (deliver(s.main, WM_SYSCOMMAND, SC_SCREENSAVE, 0) != 0)
        inhibit();
    else
        uninhibit();
}

} // namespace

void screensaver_activation(HWND h, bool active) {
    Saver& s = saver();
    if (!s.main) s.main = h;
    if (h != s.main) return;
    if (!s.timer) {
        s.timer = new QTimer;
        s.timer->setInterval(kAskInterval);
        QObject::connect(s.timer, &QTimer::timeout, s.timer, [] { ask(); });
    }
    if (active) {
        s.timer->start();
        ask();
    } else {
        // An inactive window is not asked, and the screen saver may start.
        s.timer->stop();
        uninhibit();
    }
}

void screensaver_forget(HWND h) {
    Saver& s = saver();
    if (h != s.main) return;
    if (s.timer) s.timer->stop();
    uninhibit();
    s.main = 0;
}

bool screensaver_inhibited() { return saver().inhibited; }

} // namespace qtp
