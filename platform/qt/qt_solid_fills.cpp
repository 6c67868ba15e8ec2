// Rectangles of a window's image known to hold one colour each.
#include "platform/qt/qt_solid_fills.h"

namespace qtp {

namespace {

// Enough for the bars, frames and boxes of a meter; the oldest go first beyond it.
constexpr size_t kMaxAreas = 64;
// Smaller fills are not kept: looking at their pixels costs less than keeping them (a meter's
// scale draws hundreds of short lines).
constexpr int kMinArea = 256;

} // namespace

QRegion SolidFills::unknown(const QRect& r, QRgb color) const {
    for (const Area& a : areas_)
        if (a.color == color && a.rect.contains(r)) return QRegion();
    QRegion rest(r);
    for (const Area& a : areas_)
        if (a.color == color && a.rect.intersects(r)) rest -= a.rect;
    return rest;
}

void SolidFills::overdrawn(const QRect& r) {
    bool any = false;
    for (const Area& a : areas_) any = any || a.rect.intersects(r);
    if (!any) return;
    std::vector<Area> kept;
    kept.reserve(areas_.size() + 4);
    for (const Area& a : areas_) {
        if (!a.rect.intersects(r)) {
            kept.push_back(a);
            continue;
        }
        // What is left of the area around r: the bands above and below it, the parts beside it.
        const QRect cut = a.rect & r;
        const QRect pieces[] = {
            QRect(QPoint(a.rect.left(), a.rect.top()), QPoint(a.rect.right(), cut.top() - 1)),
            QRect(QPoint(a.rect.left(), cut.bottom() + 1), QPoint(a.rect.right(), a.rect.bottom())),
            QRect(QPoint(a.rect.left(), cut.top()), QPoint(cut.left() - 1, cut.bottom())),
            QRect(QPoint(cut.right() + 1, cut.top()), QPoint(a.rect.right(), cut.bottom())),
        };
        for (const QRect& piece : pieces)
            if (piece.isValid() && piece.width() * piece.height() >= kMinArea) kept.push_back({piece, a.color});
    }
    areas_.swap(kept);
}

void SolidFills::filled(const QRect& r, QRgb color) {
    overdrawn(r);
    if (r.width() * r.height() < kMinArea) return;
    if (areas_.size() >= kMaxAreas) areas_.erase(areas_.begin(), areas_.begin() + long(areas_.size() - kMaxAreas + 1));
    areas_.push_back({r, color});
}

} // namespace qtp
