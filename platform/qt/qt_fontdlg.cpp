// The font chooser: Qt's font dialog started from a logical font, the choice written back into it.
#include "platform/commdlg.h"
#include "platform/qt/qt_internal.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>

#include <climits>

namespace {

// The dialog starts on the first style of the family unless told the style's name ("Book", not
// "Normal"): name the style closest to the font's weight and slant.
QString matching_style(const QFont& font) {
    QString best;
    int best_score = INT_MAX;
    for (const QString& style : QFontDatabase::styles(font.family())) {
        int score = std::abs(QFontDatabase::weight(font.family(), style) - int(font.weight()));
        // The database calls oblique styles upright.
        bool slanted = QFontDatabase::italic(font.family(), style) ||
                       style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive) ||
                       style.contains(QLatin1String("Italic"), Qt::CaseInsensitive);
        if (slanted != font.italic()) score += 10000;
        if (style.contains(QLatin1String("Condensed"), Qt::CaseInsensitive)) score += 1000;
        if (score < best_score) {
            best_score = score;
            best = style;
        }
    }
    return best;
}

} // namespace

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
        QString style = matching_style(initial);
        if (!style.isEmpty()) initial.setStyleName(style);
    }
    QFontDialog dialog(initial, qtp::top_widget(owner));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("Font"));
    qtp::ArrowDuringModal arrow;
    if (dialog.exec() != QDialog::Accepted) return false;
    qtp::logfont_from_font(dialog.selectedFont(), dpi, lf);
    return true;
}

} // namespace commdlg
