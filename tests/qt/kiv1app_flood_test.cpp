// KIV1APP on the Qt platform, in process and offscreen, with its port on a device or a network
// serial port that sends without pause: it starts (the idle program goes out, the About box
// shows), a function's start takes the unit's own failure path, the menu opens and File|Exit ends
// the program.
#include "base/program.h"
#include "link/link.h"
#include "platform/user.h"
#include "program_window.h"
#include "shell/shell.h"
#include "tests/link/flood_sources.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using linktest::Flood;
using linktest::FloodingPty;
using linktest::FloodServer;
using qttest::main_window;

// The main window's menu item with this text, or null.
QAction* menu_item(const char* text) {
    QMainWindow* m = main_window();
    if (!m) return nullptr;
    for (QAction* top : m->menuBar()->actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->text() == QLatin1String(text)) return a;
    return nullptr;
}

QMenu* file_menu() {
    QMainWindow* m = main_window();
    for (QAction* top : m ? m->menuBar()->actions() : QList<QAction*>())
        if (top->text() == QLatin1String("&File")) return top->menu();
    return nullptr;
}

// What the user does, one step after the other, each once the program is ready for it. The steps
// wait for the program with a generous bound: it must answer at once, but a loaded machine is slow.
struct User {
    enum class Step { About, StartFunction, AnswerBoxes, OpenMenu, Exit, Done } step = Step::About;
    bool data_flood = true; // a flood of data links up; negotiations only give no answer
    QString about;
    QStringList boxes; // the texts of the message boxes, in order
    bool menu_opened = false;
    QDeadlineTimer deadline{60000};

    void tick() {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the program did not get to step " << int(step);
            step = Step::Done;
            if (program.hKIVWnd) user::destroy_window(program.hKIVWnd);
        }
        QWidget* modal = QApplication::activeModalWidget();
        switch (step) {
        case Step::About:
            if (auto* d = qobject_cast<QDialog*>(modal)) {
                about = d->windowTitle();
                for (auto* b : d->findChildren<QPushButton*>())
                    if (b->text() == QLatin1String("OK")) b->click();
                step = Step::StartFunction;
            }
            break;
        case Step::StartFunction:
            if (!modal && menu_item("&RMS Level Meter (16 Bit)")) {
                menu_item("&RMS Level Meter (16 Bit)")->trigger();
                step = Step::AnswerBoxes;
            }
            break;
        case Step::AnswerBoxes:
            // Silent unit: its warning, then the demo question, answered No.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                (box->button(QMessageBox::No) ? box->button(QMessageBox::No) : box->button(QMessageBox::Ok))->click();
            } else if (!modal && (data_flood ? serial_link.RS232activ == 1 : boxes.size() == 2)) {
                step = Step::OpenMenu;
            }
            break;
        case Step::OpenMenu:
            if (QMenu* menu = file_menu(); menu && !modal) {
                menu->popup(main_window()->mapToGlobal(QPoint(0, 0)));
                step = Step::Exit;
            }
            break;
        case Step::Exit:
            if (QMenu* menu = file_menu(); menu && menu->isVisible()) {
                menu_opened = true;
                menu_item("E&xit")->trigger();
                menu->hide();
                step = Step::Done;
            }
            break;
        case Step::Done: break;
        }
    }
};

// Runs the program on COM2 as mapped by map (a port map entry written into the ports folder).
void run_against(const std::function<void(const QTemporaryDir&)>& map, bool data_flood) {
    QTemporaryDir dir;
    qttest::fresh_windir(dir);
    map(dir);
    User person;
    person.data_flood = data_flood;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { person.tick(); });
    timer.start(10);
    const int code = WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
    timer.stop();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(person.about, QStringLiteral("About KIV-1 "));
    EXPECT_TRUE(person.menu_opened);
    if (data_flood) {
        EXPECT_TRUE(person.boxes.isEmpty()) << person.boxes.join(QStringLiteral(" | ")).toStdString();
    } else {
        ASSERT_EQ(person.boxes.size(), 2);
        EXPECT_EQ(person.boxes[0], QStringLiteral("DSP-Hardware does not respond.\nCheck power supply and RS232-cable!"));
    }
    EXPECT_EQ(serial_link.idComDev, -1);
}

void map_url(const QTemporaryDir& dir, const std::string& url) {
    QFile port(dir.filePath(QStringLiteral("ports/COM2")));
    ASSERT_TRUE(port.open(QIODevice::WriteOnly | QIODevice::Truncate));
    port.write(QByteArray::fromStdString(url + "\n"));
}

} // namespace

TEST(Kiv1AppFlood, ANetworkPortThatSendsRandomBytesAtFullRate) {
    FloodServer server(Flood::RandomBytes);
    ASSERT_TRUE(server.listening());
    run_against([&](const QTemporaryDir& dir) { map_url(dir, server.url()); }, true);
}

TEST(Kiv1AppFlood, ANetworkPortThatFloodsNegotiations) {
    FloodServer server(Flood::Negotiations);
    ASSERT_TRUE(server.listening());
    run_against([&](const QTemporaryDir& dir) { map_url(dir, server.url()); }, false);
}

TEST(Kiv1AppFlood, ADeviceThatSendsRandomBytesAtFullRate) {
    FloodingPty pty;
    run_against([&](const QTemporaryDir& dir) { map_url(dir, pty.slave()); }, true);
}
