// KIV1APP's keys on the Qt platform, offscreen: Ctrl+O, Ctrl+S, Ctrl+Shift+S, Ctrl+P and Ctrl+Q
// choose their File commands while these are enabled, F1 opens the help of the current function,
// and the open dialog starts in the folder last used for the function's kind of file.
#include "base/program.h"
#include "platform/posix/dialog_folders.h"
#include "platform/user.h"
#include "program_window.h"
#include "qt_test_util.h"
#include "resources/kiv1_ids.h"
#include "shell/shell.h"

#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace qtp {
QWidget* help_window();
} // namespace qtp

namespace {

QAction* menu_action(QMainWindow* m, const char* text) {
    for (QAction* a : m->findChildren<QAction*>())
        if (a->text() == QLatin1String(text)) return a;
    return nullptr;
}

// F1 on the window as the window system gives it (to the widget with the focus); the help
// window's place, then the help closed again and the main window active.
QString help_from_f1(QMainWindow* m) {
    QTest::keyClick(m->windowHandle(), Qt::Key_F1);
    if (!QTest::qWaitFor([] { return qtp::help_window() && qtp::help_window()->isVisible(); }, 5000)) return {};
    QWidget* help = qtp::help_window();
    QString at = help->findChild<QTextBrowser*>()->source().fragment();
    help->close();
    if (!QTest::qWaitFor([] { return qtp::help_window() == nullptr; }, 5000)) return QStringLiteral("help stayed");
    m->activateWindow();
    return QTest::qWaitForWindowActive(m) ? at : QStringLiteral("window not active");
}

struct Seen {
    std::map<QString, QString> shortcuts; // menu text -> key
    bool open_enabled_at_start = true, open_enabled_in_viewer = false, ended_by_key = false;
    QString help_idle, help_viewer, dialog_folder;
};

// Drives the running program with keys and notes what they did; the last key, Ctrl+Q, ends it.
void drive(Seen& seen) {
    QMainWindow* m = qttest::main_window();
    ASSERT_NE(m, nullptr);
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    for (const char* text : {"&Open...", "&Save", "Save &As...", "&Print", "E&xit"})
        if (QAction* a = menu_action(m, text))
            seen.shortcuts[QString::fromLatin1(text)] = a->shortcut().toString(QKeySequence::PortableText);
    QAction* open = menu_action(m, "&Open...");
    ASSERT_NE(open, nullptr);
    seen.open_enabled_at_start = open->isEnabled();
    seen.help_idle = help_from_f1(m);

    user::post_message(program.hKIVWnd, WM_COMMAND, IDM_FILEVIEWER, 0);
    seen.open_enabled_in_viewer = QTest::qWaitFor([open] { return open->isEnabled(); }, 5000);
    seen.help_viewer = help_from_f1(m);

    qttest::when_modal<QFileDialog>([&seen](QFileDialog* f) {
        seen.dialog_folder = f->directory().absolutePath();
        f->reject();
    });
    QTest::keyClick(m->windowHandle(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&seen] { return !seen.dialog_folder.isEmpty(); }, 5000));
    m->activateWindow(); // as the window manager does when the dialog has gone
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    QTest::keyClick(m->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    seen.ended_by_key = QTest::qWaitFor([] { return qttest::main_window() == nullptr; }, 5000);
}

TEST(Kiv1AppKeys, FileKeysChooseTheirCommandsAndF1OpensTheFunctionsHelp) {
    QTemporaryDir dir;
    qttest::fresh_windir(dir);
    const QString recordings = dir.filePath(QStringLiteral("recordings"));
    ASSERT_TRUE(QDir().mkpath(recordings));
    QFile folders(dir.filePath(QString::fromLatin1(dialog_folders::kFileName)));
    ASSERT_TRUE(folders.open(QIODevice::WriteOnly));
    folders.write("erl=" + QFile::encodeName(recordings) + "\n");
    folders.close();

    Seen seen;
    qttest::when_modal<QDialog>([&seen](QDialog* about) {
        for (auto* b : about->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("OK")) b->click();
        QTimer::singleShot(0, [&seen] {
            drive(seen);
            if (!seen.ended_by_key)
                if (QMainWindow* m = qttest::main_window()) m->close(); // a step failed: end anyway
        });
    }, 20000);
    EXPECT_EQ(WinMain(user::instance(), 0, "", SW_SHOWNORMAL), 0);

    const std::map<QString, QString> expected = {{"&Open...", "Ctrl+O"}, {"&Save", "Ctrl+S"},
        {"Save &As...", "Ctrl+Shift+S"}, {"&Print", "Ctrl+P"}, {"E&xit", "Ctrl+Q"}};
    EXPECT_EQ(seen.shortcuts, expected);
    EXPECT_FALSE(seen.open_enabled_at_start);
    EXPECT_TRUE(seen.open_enabled_in_viewer);
    EXPECT_EQ(seen.help_idle, QStringLiteral("context-201"));
    EXPECT_EQ(seen.help_viewer, QStringLiteral("context-213"));
    EXPECT_EQ(seen.dialog_folder, recordings);
    EXPECT_TRUE(seen.ended_by_key);
}

} // namespace
