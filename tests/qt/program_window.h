// Helpers of the tests that run a whole program on the Qt platform: its main window, and a Windows
// directory of the test's own.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qttest {

// The program's main window once it shows, else null.
inline QMainWindow* main_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
}

// A Windows directory of its own in which every port names a device that does not exist: no
// serial port of this machine is touched.
inline void fresh_windir(const QTemporaryDir& dir) {
    ASSERT_TRUE(dir.isValid());
    qputenv("KIV1_WINDIR", dir.path().toLocal8Bit());
    QDir(dir.path()).mkpath(QStringLiteral("ports"));
    for (int n = 1; n <= 4; ++n) {
        QFile port(dir.filePath(QStringLiteral("ports/COM%1").arg(n)));
        ASSERT_TRUE(port.open(QIODevice::WriteOnly));
        port.write(QDir(dir.path()).filePath(QStringLiteral("no-such-device")).toLocal8Bit() + "\n");
    }
}

} // namespace qttest
