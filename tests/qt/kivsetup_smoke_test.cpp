// kivsetup on the Qt platform, in process and offscreen, with a fake clock for the pauses: the
// install dialog with its 8-bit text, the progress window on the screen while the copy works
// outside any event loop, the copied files and the final message.
#include "installer/installer.h"
#include "platform/drives.h"
#include "platform/kernel.h"
#include "qt_test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>

namespace {

std::atomic<uint32_t> g_now{0};
int g_pauses = 0;
QImage g_midway;

QWidget* progress_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->size() == QSize(500, 140)) return w;
    return nullptr;
}

uint32_t fake_now() { return g_now.load(); }
// Each pause lets its time pass at once; half way the progress window is photographed.
void fake_sleep(uint32_t ms) {
    g_now += ms;
    if (++g_pauses == 12)
        if (QWidget* w = progress_window()) g_midway = w->grab().toImage();
}

void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A home (drive C:, with the Windows directory and the menu folders) and the disk's directory.
void make_home_and_disk(const QString& home, const QString& disk) {
    QDir().mkpath(home);
    QDir().mkpath(disk);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    qputenv("KIV1_WINDIR", QFile::encodeName(home + "/windows"));
}

TEST(KivSetup, InstallsWithItsDialogProgressWindowAndFinalMessage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString disk = dir.filePath(QStringLiteral("disk"));
    make_home_and_disk(home, disk);
    qputenv("KIV1_PROGMAN_LOG", dir.filePath(QStringLiteral("progman.log")).toLocal8Bit());
    QByteArray program(240000, '\0'), help(3000, 'h');
    for (int i = 0; i < program.size(); ++i) program[i] = char(i * 7 + i / 251);
    write(disk + "/KIV1APP.E__", program);
    write(disk + "/KIV1.H__", help);
    kernel::set_module_file_name((disk + "/kivsetup").toStdString());
    kernel::set_tick_source(fake_now, fake_sleep);

    QString label, field, final_text;
    qttest::when_modal<QDialog>([&](QDialog* d) {
        if (auto* l = d->findChild<QLabel*>()) label = l->text();
        if (auto* e = d->findChild<QLineEdit*>()) field = e->text();
        qttest::when_modal<QMessageBox>([&](QMessageBox* box) {
            final_text = box->text();
            box->button(QMessageBox::Ok)->click();
        }, 20000);
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("OK")) b->click();
    }, 20000);
    EXPECT_EQ(WinMain(user::instance(), 0, "", SW_SHOWNORMAL), 0);
    kernel::set_tick_source(nullptr, nullptr);
    kernel::set_module_file_name("");

    EXPECT_EQ(label, QStringLiteral("Verzeichnis f\u00fcr die Installation:"));
    EXPECT_EQ(field, QStringLiteral("C:\\OXA_KIV"));
    EXPECT_EQ(final_text, QStringLiteral("Das Programm Tonalyx ist vollst\u00e4ndig installiert."));
    EXPECT_EQ(read(home + "/OXA_KIV/KIV1APP.EXE"), program);
    EXPECT_EQ(read(home + "/OXA_KIV/KIV1.HLP"), help);
    EXPECT_EQ(read(dir.filePath(QStringLiteral("progman.log"))),
              QByteArray("[CreateGroup(OXA-EVAL)]\n[ShowGroup(OXA-EVAL,1)]\n"
                         "[AddItem(C:\\OXA_KIV\\KIV1APP.EXE,OXA-EVAL,,,,,C:\\OXA_KIV\\,,)]\n"));

    // 243000 bytes in blocks of 10125: 24 pauses for the program, one for the help file. At
    // the 12th the bar covers 11 blocks: 11 × 10125 × 400 / 243000 = 183 pixels (plus the
    // window's one-pixel border).
    EXPECT_EQ(g_pauses, 25);
    ASSERT_FALSE(g_midway.isNull());
    EXPECT_EQ(g_midway.pixelColor(0, 0), QColor(Qt::black));                 // the border
    EXPECT_EQ(g_midway.pixelColor(10, 60), QColor(192, 192, 192));          // the window
    EXPECT_EQ(g_midway.pixelColor(1 + 50 + 100, 1 + 100), QColor(0, 0, 128)); // the bar
    EXPECT_EQ(g_midway.pixelColor(1 + 50 + 182, 1 + 100), QColor(0, 0, 128));
    EXPECT_EQ(g_midway.pixelColor(1 + 50 + 184, 1 + 100), QColor(Qt::white));
    EXPECT_EQ(g_midway.pixelColor(1 + 450, 1 + 100), QColor(Qt::black));    // the frame's right edge
    int title = 0; // dark pixels of "Now Copying Tonalyx Files"
    for (int y = 11; y < 30; ++y)
        for (int x = 51; x < 451; ++x) title += g_midway.pixelColor(x, y).lightness() < 80;
    EXPECT_GT(title, 100);
}

// The dialog's 8-bit text against what a user may type: a target with a character the text lacks
// is refused as a directory that cannot be made and the dialog comes again; a long text stops at
// what is installed. The disk lies in a directory whose name the text cannot carry.
TEST(KivSetup, TheTargetFieldHoldsWhatIsInstalled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString disk = dir.filePath(QStringLiteral("\u03A9mega\\x/disk"));
    make_home_and_disk(home, disk);
    ASSERT_TRUE(QFileInfo(dir.filePath(QStringLiteral("\u03A9mega\\x"))).isDir()) << "one name with a backslash";
    qunsetenv("KIV1_PROGMAN_LOG");
    write(disk + "/KIV1APP.E__", QByteArray(5000, 'p'));
    write(disk + "/KIV1.H__", QByteArray(300, 'h'));
    kernel::set_module_file_name((disk + "/kivsetup").toStdString());
    kernel::set_tick_source(fake_now, fake_sleep);

    const QString long_name = QString(140, QLatin1Char('x'));
    int limit = 0;
    QString refusal, second_field, final_text;
    auto press_ok = [](QDialog* d) {
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("OK")) b->click();
    };
    qttest::when_modal<QDialog>([&](QDialog* d) {
        auto* e = d->findChild<QLineEdit*>();
        ASSERT_NE(e, nullptr);
        limit = e->maxLength();
        e->setText(QStringLiteral("C:\\\u03A9mega"));
        qttest::when_modal<QMessageBox>([&](QMessageBox* box) {
            refusal = box->text();
            box->button(QMessageBox::Ok)->click();
            qttest::when_modal<QDialog>([&](QDialog* again) {
                auto* field = again->findChild<QLineEdit*>();
                ASSERT_NE(field, nullptr);
                field->selectAll();
                field->insert(QStringLiteral("C:\\") + long_name + QString(3857, QLatin1Char('y')));
                second_field = field->text();
                qttest::when_modal<QMessageBox>([&](QMessageBox* done) {
                    final_text = done->text();
                    done->button(QMessageBox::Ok)->click();
                }, 20000);
                press_ok(again);
            }, 20000);
        }, 20000);
        press_ok(d);
    }, 20000);
    EXPECT_EQ(WinMain(user::instance(), 0, "", SW_SHOWNORMAL), 0);
    kernel::set_tick_source(nullptr, nullptr);
    kernel::set_module_file_name("");

    EXPECT_EQ(limit, 143);
    EXPECT_EQ(refusal, QStringLiteral("Das Verzeichnis C:\\?mega\\ kann nicht angelegt werden."));
    EXPECT_FALSE(QFileInfo::exists(home + "/?mega"));
    EXPECT_EQ(second_field, QStringLiteral("C:\\") + long_name);
    EXPECT_EQ(final_text, QStringLiteral("Das Programm Tonalyx ist vollst\u00e4ndig installiert."));
    EXPECT_EQ(read(home + "/" + long_name + "/KIV1APP.EXE"), QByteArray(5000, 'p'));
    EXPECT_EQ(read(home + "/" + long_name + "/KIV1.HLP"), QByteArray(300, 'h'));
}

} // namespace
