// KIV1APP on the Qt platform, in process and offscreen: it starts with the About box, shows its
// title, closes when its window is closed and writes its settings file.
#include "base/program.h"
#include "base/settings.h"
#include "platform/help.h"
#include "platform/qt/qt_fontdlg.h"
#include "platform/qt/qt_internal.h"
#include "platform/user.h"
#include "program_window.h"
#include "qt_test_util.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qtp {
QWidget* help_window();
} // namespace qtp

namespace {

using qttest::main_window;
using qttest::fresh_windir;

void click(QDialog* d, const char* text) {
    for (auto* b : d->findChildren<QPushButton*>())
        if (b->text() == QLatin1String(text)) return b->click();
    ADD_FAILURE() << "no button " << text;
}

TEST(Kiv1App, StartsShowsItsTitleClosesAndWritesItsSettings) {
    QTemporaryDir dir;
    fresh_windir(dir);

    QString title, about;
    qttest::when_modal<QDialog>([&](QDialog* d) {
        about = d->windowTitle();
        if (QMainWindow* m = main_window()) title = m->windowTitle();
        click(d, "OK");
        // Once the About box has gone, close the program as its user would.
        QTimer::singleShot(100, [] {
            if (QMainWindow* m = main_window()) m->close();
        });
    }, 20000);
    int code = WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(about, QStringLiteral("About KIV-1 "));
    EXPECT_EQ(title, QStringLiteral("OXA KIV 1 - No Operation"));

    QFile ini(dir.filePath(QStringLiteral("KIV1.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QByteArray text = ini.readAll();
    EXPECT_TRUE(text.startsWith("[Settings]\r\n"));
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(text.count("\r\n"), 16);
    EXPECT_EQ(text.count('\n'), 16); // no bare line feeds
}

TEST(Kiv1App, TheHelpWindowWorksBesideLevelMeterSetup) {
    QTemporaryDir dir;
    fresh_windir(dir);
    reset_settings();
    ASSERT_TRUE(user::register_class({"KIVHelpBeside", 0, user::def_window_proc, nullptr, RGB(192, 192, 192), nullptr}));
    HWND main = user::create_window("KIVHelpBeside", "OXA KIV 1", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0);
    ASSERT_NE(main, 0);
    user::show_window(main, SW_SHOWNORMAL);
    program.hKIVWnd = main;
    // The help opened by the dialog's Help button, or opened before (F1) and left open.
    for (bool before : {false, true}) {
        SCOPED_TRACE(before ? "help opened before the dialog" : "help opened by the dialog");
        if (before) {
            ASSERT_TRUE(help::win_help(main, "KIV1.HLP", help::HELP_CONTEXT, 221));
        }
        QString dialog, opened_at, after_click, after_key;
        bool dialog_open = false, find_shown = false;
        qttest::when_modal<QDialog>([&](QDialog* d) {
            dialog = d->windowTitle();
            if (!before) click(d, "Help");
            QWidget* help = qtp::help_window();
            ASSERT_NE(help, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
            auto* browser = help->findChild<QTextBrowser*>();
            opened_at = browser->source().fragment();
            // A click on its Contents button and keys while the dialog waits for its OK, given to
            // the help window as the window system gives them, where a modal window may block them.
            for (auto* b : help->findChildren<QToolButton*>())
                if (b->defaultAction() && b->defaultAction()->text() == QLatin1String("&Contents"))
                    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                      b->mapTo(help, b->rect().center()));
            after_click = browser->source().fragment();
            // A click activates the window under a window manager; the offscreen screen has none.
            help->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(help));
            QTest::keyClick(help->windowHandle(), Qt::Key_Left, Qt::AltModifier);
            after_key = browser->source().fragment();
            QTest::keyClick(help->windowHandle(), Qt::Key_F, Qt::ControlModifier);
            find_shown = help->findChild<QLineEdit*>()->isVisible();
            dialog_open = d->isVisible() && QApplication::activeModalWidget() == d;
            help->close();
            click(d, "Cancel");
        });
        user::dialog_box(main, "LMSetup", LMSETUP);
        EXPECT_EQ(dialog, QStringLiteral("Level Meter Setup"));
        EXPECT_EQ(opened_at, QStringLiteral("context-221"));
        EXPECT_EQ(after_click, QStringLiteral("contents"));
        EXPECT_EQ(after_key, QStringLiteral("context-221"));
        EXPECT_TRUE(find_shown);
        EXPECT_TRUE(dialog_open);
        EXPECT_TRUE(QTest::qWaitFor([] { return qtp::help_window() == nullptr; }, 2000));
    }
    user::destroy_window(main);
}

TEST(Kiv1App, AFontWithALongNameComesBackFromTheSettingsFile) {
    // The longest name a face name holds (a small font of the tests' own, made from DejaVu Sans).
    const QString family = QStringLiteral("KIV Test Sans Long Name 31 Char");
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(KIV_TEST_DATA "/font-31.ttf"));
    ASSERT_GE(id, 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("KIV1_WINDIR", dir.path().toLocal8Bit());
    reset_settings();
    qttest::when_modal<qtp::FontChooser>([&](qtp::FontChooser* d) {
        d->familyEdit()->setText(family);
        d->sizeEdit()->setText(QStringLiteral("10"));
        d->accept();
    });
    FontSetup(0);
    ASSERT_EQ(qtp::from_ansi(settings.lf.lfFaceName), family);
    WriteSettings();
    reset_settings();
    ASSERT_NE(qtp::from_ansi(settings.lf.lfFaceName), family);
    ReadSettings();
    EXPECT_EQ(qtp::font_from_logfont(settings.lf, 96).family(), family);
    EXPECT_EQ(settings.lf.lfHeight, -13); // 10 points at 96 dpi
    QFontDatabase::removeApplicationFont(id);
}

} // namespace
