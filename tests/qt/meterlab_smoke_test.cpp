// meterlab on the Qt platform, in process and offscreen, against kivunit over a pty: the About box,
// the meter started from the menu command with level16.dsk, the records through the serial
// notifications, and the end when its window is closed.
#include "link/link.h"
#include "meterlab/meterlab.h"
#include "platform/user.h"
#include "program_window.h"
#include "qt_test_util.h"
#include "resources/kiv1_ids.h"
#include "tests/link/test_support.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using qttest::main_window;

// Calls step every 20 ms until it returns true or the time is up; then closes the main window.
void poll_then_close(std::function<bool()> step, int timeout_ms) {
    auto* timer = new QTimer;
    auto left = std::make_shared<int>(timeout_ms / 20);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (QApplication::activeModalWidget()) return;
        if (step() || --*left <= 0) {
            timer->stop();
            timer->deleteLater();
            if (QMainWindow* m = main_window()) m->close();
        }
    });
    timer->start(20);
}

} // namespace

TEST(Meterlab, RunsItsMeterOnTheQtPlatform) {
    linktest::TempWindir win;
    linktest::UnitProcess unit(win.path(), {"--left", "sine:-10", "--right", "sine:-20"});
    ASSERT_TRUE(unit.running());
    win.map_port(2, unit.link());
    std::filesystem::copy_file(LEVEL16_DSK, win.path() + "/level16.dsk");
    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(win.path().c_str()), 0);
    reset_meterlab_state();

    QString about_caption, about_texts;
    qttest::when_modal<QDialog>([&](QDialog* d) {
        about_caption = d->windowTitle();
        for (QLabel* l : d->findChildren<QLabel*>()) about_texts += l->text() + QLatin1Char('|');
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("OK")) b->click();
    }, 20000);
    QString title;
    int stage = 0;
    poll_then_close([&] {
        if (!lab.hKIVWnd) return false;
        switch (stage) {
        case 0: // the About box first, then the meter
            user::post_message(lab.hKIVWnd, WM_COMMAND, IDM_ABOUT, 0);
            stage = 1;
            return false;
        case 1:
            user::post_message(lab.hKIVWnd, WM_COMMAND, IDM_PEAK, 0);
            stage = 2;
            return false;
        default:
            if (QMainWindow* m = main_window()) title = m->windowTitle();
            return lab.meter.peaklefthold == 400 && lab.meter.peakrighthold == 800;
        }
    }, 20000);
    const int code = meterlab::WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
    ASSERT_EQ(chdir(cwd.c_str()), 0);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(about_caption, QStringLiteral("About "));
    EXPECT_TRUE(about_texts.contains(QStringLiteral("OXA Tonalyx |"))) << about_texts.toStdString();
    EXPECT_TRUE(about_texts.contains(QStringLiteral("Version 1.0 beta|"))) << about_texts.toStdString();
    EXPECT_EQ(title, QStringLiteral("OXA KIV 1 Testprogramm - Peak Level Meter"));
    EXPECT_EQ(lab.meter.peaklefthold, 400);  // -10.0
    EXPECT_EQ(lab.meter.peakrighthold, 800); // -20.0
    EXPECT_EQ(serial_link.idComDev, 0);              // closing the window closed the link
}
