// What a window's image is known to hold after solid fills: rectangles of one colour each, kept
// until anything draws over them or the image is written elsewhere. A fill of a rectangle that
// already holds its colour then costs nothing, not even a look at its pixels.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <vector>

namespace qtp {

class SolidFills {
public:
    // Forgets everything when the image was written by anyone else since the last note().
    void check(const QImage& image) {
        if (image.cacheKey() != key_) areas_.clear();
    }
    // The image as it is now, after this system's own drawing.
    void note(const QImage& image) { key_ = image.cacheKey(); }
    // The part of r not known to hold color already.
    QRegion unknown(const QRect& r, QRgb color) const;
    // All of r holds color now.
    void filled(const QRect& r, QRgb color);
    // Something else was drawn over r.
    void overdrawn(const QRect& r);

private:
    struct Area {
        QRect rect;
        QRgb color;
    };
    qint64 key_ = 0;
    std::vector<Area> areas_;
};

} // namespace qtp
