// KIV1APP on the Qt platform, in process and offscreen: it starts with the About box, shows its
// title, closes when its window is closed and writes its settings file.
#include "platform/qt/qt_fontdlg.h"
#include "platform/qt/qt_internal.h"
#include "platform/user.h"
#include "qt_test_util.h"
#include "shell/settings.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QMainWindow* main_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
}

TEST(Kiv1App, StartsShowsItsTitleClosesAndWritesItsSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("KIV1_WINDIR", dir.path().toLocal8Bit());
    // Every port names a device that does not exist: no serial port of this machine is touched.
    QDir(dir.path()).mkpath(QStringLiteral("ports"));
    for (int n = 1; n <= 4; ++n) {
        QFile port(dir.filePath(QStringLiteral("ports/COM%1").arg(n)));
        ASSERT_TRUE(port.open(QIODevice::WriteOnly));
        port.write(QDir(dir.path()).filePath(QStringLiteral("no-such-device")).toLocal8Bit() + "\n");
    }

    QString title, about;
    qttest::when_modal<QDialog>([&](QDialog* d) {
        about = d->windowTitle();
        if (QMainWindow* m = main_window()) title = m->windowTitle();
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("OK")) b->click();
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
