// The clipboard through Qt: the system's text converted from the program's character set.
#include "platform/clipboard.h"
#include "platform/qt/qt_internal.h"

#include <QClipboard>
#include <QGuiApplication>

namespace clipboard {

bool set_text(const std::string& text) {
    QClipboard* board = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    if (!board) return false;
    board->setText(qtp::from_ansi(text.c_str(), int(text.size())));
    return true;
}

} // namespace clipboard
