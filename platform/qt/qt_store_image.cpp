// A frame's client image in the window's backing store: the pixels the system draws are the
// pixels the window shows, with no second image beside them.
#include "platform/qt/qt_internal.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QWindow>

#include <cstring>

namespace qtp {

namespace {

// The store's image when the client image may lie in it: a platform whose store is one image
// kept between paints, in 32-bit pixels, one device pixel per pixel.
const QImage* store_of(const Wnd* w) {
    static const bool one_image = QGuiApplication::platformName() == QLatin1String("xcb") ||
                                  QGuiApplication::platformName() == QLatin1String("offscreen");
    QWidget* frame = w->widget.data();
    if (!one_image || !frame || !w->client || !frame->isVisible() || frame->devicePixelRatio() != 1) return nullptr;
    // A translucent window's store clears what it repaints: the image would be cleared with it.
    if (frame->testAttribute(Qt::WA_TranslucentBackground) || !frame->windowHandle() ||
        frame->windowHandle()->format().hasAlpha())
        return nullptr;
    QBackingStore* store = frame->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    // An opaque window's premultiplied pixels are the system's: every client pixel the system or a
    // paint writes is opaque, and the pixels of both formats are laid out alike.
    const bool same_pixels =
        image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
    if (!same_pixels || image->devicePixelRatio() != 1.0) return nullptr;
    return image;
}

QPoint client_at(const Wnd* w) { return w->client->mapTo(w->widget.data(), QPoint(0, 0)); }

// Nothing is drawn over the client but its image: a child widget painted into the store would
// land in the image.
bool nothing_over(const Wnd* w) {
    return w->overlay.isEmpty() && w->marks.empty() &&
           w->client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

const uchar* client_bits(const Wnd* w) {
    return w->store_bits + qsizetype(w->store_at.y()) * w->store_bpl + qsizetype(w->store_at.x()) * 4;
}

// The store's image is the one the client image was put into: its pixels are still there.
bool unmoved(const Wnd* w) {
    QWidget* frame = w->widget.data();
    QBackingStore* store = frame ? frame->backingStore() : nullptr;
    const QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device != static_cast<const QPaintDevice*>(w->store)) return false;
    return w->store->constBits() == w->store_bits && w->store->size() == w->store_size &&
           w->store->bytesPerLine() == w->store_bpl;
}

// The image still lies in the store where it was put, and nothing is drawn over it.
bool in_place(const Wnd* w) {
    return unmoved(w) && w->client && client_at(w) == w->store_at && w->client->size() == w->image.size() &&
           w->image.constBits() == client_bits(w) && nothing_over(w);
}

} // namespace

void take_store(Wnd* w) {
    if (w->in_store || w->image.isNull() || !w->client || w->client->size() != w->image.size() || !nothing_over(w))
        return;
    const QImage* store = store_of(w);
    if (!store) return;
    const QPoint at = client_at(w);
    if (!store->rect().contains(QRect(at, w->image.size()))) return;
    w->store = store;
    w->store_bits = store->constBits();
    w->store_bpl = store->bytesPerLine();
    w->store_size = store->size();
    w->store_at = at;
    // Written through the store's own pixels, never through a call that could detach them.
    QImage view(const_cast<uchar*>(client_bits(w)), w->image.width(), w->image.height(), w->store_bpl,
                QImage::Format_RGB32);
    const size_t row = size_t(w->image.width()) * 4;
    for (int y = 0; y < w->image.height(); ++y) std::memcpy(view.scanLine(y), w->image.constScanLine(y), row);
    w->image = view;
    w->in_store = true;
}

void leave_store(Wnd* w) {
    if (!w->in_store) return;
    w->in_store = false;
    const bool readable = unmoved(w) || w->image.constBits() != client_bits(w); // or a copy already
    w->store = nullptr;
    if (readable) {
        w->image = w->image.copy();
        return;
    }
    // The store's image went without notice: its pixels are gone, the window paints all again.
    QImage own(w->client ? w->client->size() : w->image.size(), QImage::Format_RGB32);
    own.fill(QColor(GetRValue(w->background), GetGValue(w->background), GetBValue(w->background)));
    w->image = own;
    invalidate(w, nullptr, true);
}

void check_store(Wnd* w) {
    if (w->in_store && !in_place(w)) leave_store(w);
}

void painted_store(Wnd* w, QPainter& p) {
    if (w->in_store || !p.paintEngine()) return;
    const QImage* store = store_of(w);
    if (store && p.paintEngine()->paintDevice() == static_cast<const QPaintDevice*>(store)) take_store(w);
}

bool paints_store(const Wnd* w, QPainter& p) {
    return w->in_store && p.paintEngine() && p.paintEngine()->paintDevice() == static_cast<const QPaintDevice*>(w->store);
}

} // namespace qtp
