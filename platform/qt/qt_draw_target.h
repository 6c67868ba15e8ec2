// The QPainter drawing target with GDI pixel rules, on an image (a window's client) or a painter
// that someone else holds open (a printer page).
#pragma once

#include "platform/core/draw_target.h"

#include <QColor>
#include <QRect>

class QImage;
class QPainter;
class QPaintDevice;

namespace qtp {

class QtTarget : public gdi::DrawTarget {
public:
    void fill_rect(const RECT& r, COLORREF color) override;
    void rectangle(const RECT& r, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) override;
    void polygon(const POINT* points, int count, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) override;
    void line(POINT from, POINT to, const gdi::PenSpec& pen) override;
    void text(int16_t x, int16_t y, const char* text, int length, const LOGFONT& font, COLORREF color,
              const RECT* clip) override;
    void boxed_text(const RECT& box, COLORREF bk, const RECT* cell, int16_t x, int16_t y, const char* text,
                    int length, const LOGFONT& font, COLORREF color) override;
    gdi::TEXTMETRIC metrics(const LOGFONT& font) override;
    SIZE extent(const LOGFONT& font, const char* text, int length) override;
    int device_caps(int index) override;

protected:
    // A painter on the device, in its default state; nullptr when there is nothing to draw on.
    virtual QPainter* begin() = 0;
    virtual void end(QPainter* painter) = 0;
    virtual int dpi() = 0;
    virtual QPaintDevice* metrics_device() = 0;
    // The part of r that a fill with color would change: all of it unless the device can tell.
    virtual QRect changed_by_fill(const QRect& r, QRgb color);
    // Pixels that a primitive may have changed (widened by the pen where it draws outlines).
    virtual void drew(const QRect&) {}
    // All of r holds color after a fill (drew() had only the part that changed).
    virtual void filled(const QRect&, QRgb) {}
    // Sets the pixels of changed to color (opaque): with a painter unless the device can do better.
    virtual void paint_solid(const QRect& changed, QRgb color);
    // An outline wx and wy pixels thick on the outer pixels of q, the inside filled with *brush
    // unless it is null: four fills and the brush's, unless the device does it in one pass.
    virtual void frame(const QRect& q, int wx, int wy, QRgb pen, const QRgb* brush);
    // Puts the pixels of a text's opaque box (rendered, box-sized) at box.topLeft().
    virtual void put_box(const QRect& box, const QImage& pixels);

    void fill(const QRect& r, QRgb color);
};

class SolidFills;

// Draws into an image that outlives the target (or until detach()); solid, when given, is what
// the image is known to hold, shared by every target on it.
class ImageTarget : public QtTarget {
public:
    explicit ImageTarget(QImage* image, SolidFills* solid = nullptr) : image_(image), solid_(solid) {}
    void detach() {
        image_ = nullptr;
        solid_ = nullptr;
    }
    int device_caps(int index) override;
    // Drawn on a copy of the pixels beneath first: a marker drawn again where it already is
    // changes nothing and is not shown again.
    void polygon(const POINT* points, int count, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) override;
    // Drawn on a copy of its cell, so that only the rows it changes are written: a table that
    // draws its header again with every record changes nothing once the header shows it.
    void text(int16_t x, int16_t y, const char* text, int length, const LOGFONT& font, COLORREF color,
              const RECT* clip) override;

protected:
    QPainter* begin() override;
    void end(QPainter* painter) override;
    int dpi() override;
    QPaintDevice* metrics_device() override;
    // Rows and columns that already hold the colour are left out: a meter that fills its whole
    // bar with every record changes only the band between the old and the new level. What the
    // image is known to hold is not even looked at.
    QRect changed_by_fill(const QRect& r, QRgb color) override;
    void drew(const QRect& r) override;
    void filled(const QRect& r, QRgb color) override;
    // Fills, outlines and boxes are written straight into the image's pixels: no painter, and
    // only the rows and columns that differ.
    void paint_solid(const QRect& changed, QRgb color) override;
    void frame(const QRect& q, int wx, int wy, QRgb pen, const QRgb* brush) override;
    void put_box(const QRect& box, const QImage& pixels) override;
    // The pixels of r are about to be written without a painter (begin() is every other write).
    virtual void writing(const QRect&) {}
    const QImage* image() const { return image_; }

private:
    QRect differing(const QRect& area, QRgb want) const;
    bool direct() const; // an image whose pixels this target writes itself

    QImage* image_;
    SolidFills* solid_;
};

// Draws with a painter that stays open for the target's life (a printer page).
class PainterTarget : public QtTarget {
public:
    explicit PainterTarget(QPainter* painter) : painter_(painter) {}

protected:
    QPainter* begin() override;
    void end(QPainter* painter) override;
    int dpi() override;
    QPaintDevice* metrics_device() override;

private:
    QPainter* painter_;
};

} // namespace qtp
