// The sign over a window's client area: a grey wash over everything, so that no reading under
// it looks live, and a plain box with the sign's lines in the middle.
#include "platform/qt/qt_internal.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace qtp {

void paint_overlay(QPainter& p, const QSize& area, const QString& text) {
    p.save();
    p.fillRect(QRect(QPoint(0, 0), area), QColor(128, 128, 128, 150));
    const QStringList lines = text.split('\n');
    QFont body = p.font();
    QFont heading = body;
    heading.setBold(true);
    heading.setPointSizeF(body.pointSizeF() > 0 ? body.pointSizeF() * 1.3 : 13);
    const QFontMetrics hm(heading), bm(body);
    int width = 0, height = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QFontMetrics& m = i == 0 ? hm : bm;
        width = std::max(width, m.horizontalAdvance(lines[i]));
        height += m.height() + (i == 0 ? bm.height() / 2 : 0);
    }
    const int pad = bm.height();
    QRect box(0, 0, width + 2 * pad, height + 2 * pad);
    box.moveCenter(QRect(QPoint(0, 0), area).center());
    p.setPen(QPen(QColor(0, 0, 0), 2));
    p.setBrush(QColor(255, 255, 225));
    p.drawRect(box);
    int y = box.top() + pad;
    for (int i = 0; i < lines.size(); ++i) {
        const QFontMetrics& m = i == 0 ? hm : bm;
        p.setFont(i == 0 ? heading : body);
        p.setPen(i == 0 ? QColor(160, 0, 0) : QColor(0, 0, 0));
        p.drawText(QRect(box.left(), y, box.width(), m.height()), Qt::AlignHCenter | Qt::AlignVCenter, lines[i]);
        y += m.height() + (i == 0 ? bm.height() / 2 : 0);
    }
    p.restore();
}

} // namespace qtp
