// Driving the program's Qt windows from a benchmark, as a user's clicks would.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <cstdio>

namespace bench {

// Ends any modal dialog with its OK or Yes button (else rejects it): the About box at the start,
// a message. With announce, its title is printed first. False when no dialog is open.
inline bool answer_modal(bool announce = false) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    if (announce) std::printf("dialog: %s\n", modal->windowTitle().toLocal8Bit().constData());
    for (auto* b : modal->findChildren<QAbstractButton*>())
        if (b->text().remove('&') == QLatin1String("OK") || b->text().remove('&') == QLatin1String("Yes")) {
            b->click();
            return true;
        }
    if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    return true;
}

// Clicks the enabled, visible button of any top-level window with this text.
inline bool click(const char* text) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (auto* b : top->findChildren<QAbstractButton*>())
            if (b->text() == QLatin1String(text) && b->isEnabled() && b->isVisible()) {
                b->click();
                return true;
            }
    return false;
}

} // namespace bench
