// Message boxes: icon and buttons from the flags, the first button as default, the answer as IDOK,
// IDYES, IDNO or IDCANCEL.
#include "platform/qt/qt_internal.h"

#include <QCoreApplication>

#include <QMessageBox>
#include <QPushButton>

namespace user {

// Shows a modal message box and turns the pressed button into one of the ID codes. The flags hold
// two masked fields, one for the icon and one for the button set; a value outside the listed cases
// gives no icon or a lone OK button. The button set is used again at the end, to choose an answer
// when the box closes without a button.
int message_box(HWND owner, const char* text, const char* caption, uint16_t flags) {
    // No widget can exist without the application object, so even an OK-only box answers IDCANCEL
    // here.
    if (!QCoreApplication::instance()) return IDCANCEL;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & MB_ICON_MASK) {
    case MB_ICONSTOP: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton first;
    switch (flags & MB_BUTTONS_MASK) {
    case MB_OKCANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        first = QMessageBox::Ok;
        break;
    case MB_YESNO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        first = QMessageBox::Yes;
        break;
    case MB_YESNOCANCEL:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        first = QMessageBox::Yes;
        break;
    default:
        buttons = QMessageBox::Ok;
        first = QMessageBox::Ok;
        break;
    }
    QMessageBox box(icon, caption ? qtp::from_ansi(caption) : QStringLiteral("Error"), qtp::from_ansi(text), buttons,
                    qtp::top_widget(owner));
    // Keeps Qt from detecting markup in the message: "<b>" shows as typed.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(first);
    qtp::make_owner_modal(&box);
    qtp::ArrowDuringModal arrow;
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default:
        // Closed without a button: what Escape would have answered.
        if (buttons & QMessageBox::Cancel) return IDCANCEL;
        // A Yes/No box has no Cancel, so it answers IDNO.
        if (buttons & QMessageBox::No) return IDNO;
        return IDOK;
    }
}

} // namespace user
