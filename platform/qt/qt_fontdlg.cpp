// The font chooser: Qt's font dialog started from a logical font, the choice written back into it.
#include "platform/commdlg.h"
#include "platform/qt/qt_internal.h"

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>

namespace commdlg {

bool choose_font(HWND owner, LOGFONT* lf, uint32_t flags, uint16_t) {
    if (!lf || !QApplication::instance()) return false;
    int dpi = qtp::screen_dpi();
    QFont initial = QApplication::font();
    if (flags & CF_INITTOLOGFONTSTRUCT) {
        initial = qtp::font_from_logfont(*lf, dpi);
        // The dialog works in points.
        int px = initial.pixelSize() > 0 ? initial.pixelSize() : QFontInfo(initial).pixelSize();
        initial.setPointSizeF(px * 72.0 / dpi);
    }
    QFontDialog dialog(initial, qtp::top_widget(owner));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("Font"));
    if (dialog.exec() != QDialog::Accepted) return false;
    qtp::logfont_from_font(dialog.selectedFont(), dpi, lf);
    return true;
}

} // namespace commdlg
