// Screen saver refusal over a private session bus with a stand-in for the desktop's screen saver.
#include "platform/qt/qt_internal.h"
#include "platform/user.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMainWindow>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers Inhibit with a cookie and records UnInhibit.
class FakeSaver : public QDBusVirtualObject {
public:
    // Member names in order of arrival, UnInhibit included.
    std::vector<QString> calls;
    // The cookie from each UnInhibit call, to be compared with the one handed out.
    std::vector<uint> released;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        // Calls to other interfaces, such as introspection, are turned down before they are
        // recorded, so they cannot disturb the comparison of calls.
        if (m.interface() != QLatin1String("org.freedesktop.ScreenSaver")) return false;
        calls.push_back(m.member());
        if (m.member() == QLatin1String("Inhibit")) {
            // The cookie has to travel as an unsigned D-Bus integer; a plain int would give the
            // reply another signature. 4711 is arbitrary but must match the value expected in
            // released.
            bus.send(m.createReply(QVariant::fromValue(uint(4711))));
            return true;
        }
        if (m.member() == QLatin1String("UnInhibit")) {
            // value(0) yields an invalid QVariant if the argument is missing, which turns into 0
            // and fails the later comparison instead of reading out of range.
            released.push_back(m.arguments().value(0).toUInt());
            bus.send(m.createReply());
            return true;
        }
        return false;
    }
};

// What SaverProc returns for SC_SCREENSAVE: nonzero refuses the screen saver, 0 lets it run. The
// test changes it between steps.
LRESULT g_answer = 0;
LRESULT SaverProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SYSCOMMAND && w == SC_SCREENSAVE) return g_answer;
    return user::def_window_proc(h, m, w, l);
}

TEST(ScreenSaver, InhibitedWhileTheProcedureRefusesIt) {
    // A bus of our own, before anything in this process has asked for the session bus.
    QProcess daemon;
    // --nofork keeps the daemon as the direct child of QProcess, so that kill() at the end reaches
    // it. --print-address writes the address read below.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address")});
    if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) GTEST_SKIP() << "no dbus-daemon";
    QByteArray address = daemon.readLine().trimmed();
    // sessionBus() connects on first use and keeps that connection, so the address must be in the
    // environment before the next line.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    FakeSaver saver;
    // The object is registered before the service name, so nobody can find the name while there is
    // nothing behind it.
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    ASSERT_TRUE(user::register_class({"SaverClass", 0, SaverProc, nullptr, 0, nullptr}));
    HWND h = user::create_window("SaverClass", "Saver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0);
    ASSERT_NE(h, 0);
    auto* frame = static_cast<QMainWindow*>(qtp::find(h)->widget.data());
    // Set before activation, because becoming active is what makes the platform ask the procedure.
    g_answer = 1;
    frame->activateWindow();
    if (!QTest::qWaitFor([&] { return frame->isActiveWindow(); }, 2000)) GTEST_SKIP() << "no activation here";
    EXPECT_TRUE(QTest::qWaitFor([] { return qtp::screensaver_inhibited(); }, 3000));
    EXPECT_EQ(saver.calls, std::vector<QString>{QStringLiteral("Inhibit")});

    // Passed on: released with the cookie it got.
    g_answer = 0;
    // Reporting the activation again repeats the question, now answered with 0. The inhibited
    // state drops at once, while UnInhibit reaches the fake later and is waited for.
    qtp::screensaver_activation(h, true);
    EXPECT_FALSE(qtp::screensaver_inhibited());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !saver.released.empty(); }, 3000));
    EXPECT_EQ(saver.released, std::vector<uint>{4711});

    g_answer = 1;
    qtp::screensaver_activation(h, true);
    EXPECT_TRUE(qtp::screensaver_inhibited());
    user::destroy_window(h); // the window going away releases it too
    EXPECT_FALSE(qtp::screensaver_inhibited());
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.released.size() == 2; }, 3000));
    // The connection outlives this function but saver is a local, so both registrations are
    // withdrawn before it is destroyed.
    bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    daemon.kill();
    daemon.waitForFinished(3000);
}

} // namespace
