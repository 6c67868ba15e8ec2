// What is laid over a window's client area. The sign: a grey wash over everything, so that no
// reading under it looks live, and a plain box with the sign's lines in the middle. The marks:
// amber bands, translucent and hatched so that the columns under them still show, and a note
// in a small amber box.
#include "platform/qt/qt_internal.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QStringList>

namespace qtp {

namespace {

QRect qrect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

const QColor kBandWash(255, 176, 0, 70), kBandHatch(230, 130, 0, 190), kBandEdge(230, 130, 0, 220);
const QColor kNoteFill(255, 226, 150), kNoteEdge(200, 110, 0), kNoteText(70, 35, 0);

// The largest font of the painter's family whose lines all fit the box.
QFont note_font(const QFont& base, const QStringList& lines, const QSize& box) {
    QFont f = base;
    f.setBold(false);
    for (int px = std::max(6, box.height() / int(lines.size())); px >= 6; --px) {
        f.setPixelSize(px);
        const QFontMetrics m(f);
        int width = 0;
        for (const QString& line : lines) width = std::max(width, m.horizontalAdvance(line));
        if (width <= box.width() - 2 && m.height() * lines.size() <= box.height() + 2) break;
    }
    return f;
}

} // namespace

QRegion overlay_marks_region(const user::OverlayMarks& marks) {
    QRegion r;
    for (const RECT& b : marks.bands) r += qrect(b);
    if (!marks.note.empty()) r += qrect(marks.note_box);
    return r;
}

void paint_overlay_marks(QPainter& p, const user::OverlayMarks& marks) {
    p.save();
    for (const RECT& b : marks.bands) {
        const QRect r = qrect(b);
        if (r.isEmpty()) continue;
        p.fillRect(r, kBandWash);
        p.fillRect(r, QBrush(kBandHatch, Qt::BDiagPattern));
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), kBandEdge);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), kBandEdge);
    }
    if (!marks.note.empty()) {
        const QRect box = qrect(marks.note_box);
        p.fillRect(box, kNoteFill);
        p.setPen(kNoteEdge);
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        const QStringList lines = QString::fromLocal8Bit(marks.note.c_str()).split('\n');
        const QFont f = note_font(p.font(), lines, box.size());
        p.setFont(f);
        p.setPen(kNoteText);
        p.setClipRect(box, Qt::IntersectClip); // a note too long for the smallest font is cut, not spilled
        const int line = QFontMetrics(f).height();
        int y = box.top() + (box.height() - line * int(lines.size())) / 2;
        for (const QString& text : lines) {
            p.drawText(QRect(box.left(), y, box.width(), line), Qt::AlignHCenter | Qt::AlignVCenter, text);
            y += line;
        }
    }
    p.restore();
}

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
