// Helpers of the Qt platform tests: acting on a modal window once it shows, recording messages.
#pragma once

#include "platform/types.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qttest {

struct Msg {
    HWND h;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Waits (from inside the modal loop) for a modal widget of type T and hands it to act. A modal
// that never comes is a failure; one that act leaves open is closed after the timeout.
template <typename T> void when_modal(std::function<void(T*)> act, int timeout_ms = 5000) {
    auto* timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(timeout_ms);
    auto done = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!*done) {
            if (auto* w = qobject_cast<T*>(modal)) {
                *done = true;
                *deadline = QDeadlineTimer(timeout_ms);
                act(w);
                return;
            }
        }
        if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (!*done) ADD_FAILURE() << "no modal window appeared";
            if (auto* d = qobject_cast<QDialog*>(modal)) {
                ADD_FAILURE() << "a modal window stayed open";
                d->done(0);
            }
        } else if (*done && !modal) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace qttest
