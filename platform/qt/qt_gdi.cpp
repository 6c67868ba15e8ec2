// Device contexts on a window's client area: they draw into the window's image, and releasing
// one shows the result.
#include "platform/qt/qt_draw_target.h"
#include "platform/qt/qt_internal.h"

#include <QRect>
#include <QRegion>
#include <QThread>

#include <cstring>
#include <vector>

namespace qtp {

namespace {

class WindowTarget : public ImageTarget {
public:
    WindowTarget(Wnd* w) : ImageTarget(&w->image, &w->solid), h_(w->handle), key_(w->image.cacheKey()) {
        w->targets.push_back(this);
    }
    ~WindowTarget() override {
        if (Wnd* w = find(h_, Kind::Frame)) std::erase(w->targets, this);
    }
    // A paint shows everything it drew, changed or not.
    void show_all() { net_ = false; }
    void released() override {
        Wnd* w = find(h_, Kind::Frame);
        if (!w || !w->client || touched_.isEmpty()) return;
        if (net_ && image() && image()->cacheKey() == key_) touched_ -= unchanged();
        if (touched_.isEmpty()) return;
        // Outside every event loop (a program working straight from its entry, as the installer
        // copies) no loop would show the drawing later: show it now. Inside one, the updates of
        // all contexts released before the next paint are shown together.
        pixels_drawn(h_, touched_ & w->client->rect());
        if (QThread::currentThread()->loopLevel() == 0)
            w->client->repaint(touched_);
        else
            w->client->update(touched_);
    }

protected:
    // Releasing the context shows only the pixels that its primitives changed: a meter that
    // redraws its bars must not have the whole client area copied to the screen each time.
    void drew(const QRect& r) override {
        ImageTarget::drew(r);
        touched_ += r;
        if (image()) key_ = image()->cacheKey();
    }
    // A painter's pixels are not known before it draws: what it touches is shown as it is.
    QPainter* begin() override {
        net_ = false;
        return ImageTarget::begin();
    }
    // What the pixels were before the context first wrote them, while it is the only writer:
    // a meter that erases its marker with the bar and draws it again in the same place shows
    // nothing (no update, no flush).
    void writing(const QRect& r) override {
        if (!net_) return;
        const QImage* im = image();
        if (!im || im->cacheKey() != key_) {
            net_ = false; // written by someone else since: what this context saw is no more
            saved_.clear();
            return;
        }
        const QRegion fresh = QRegion(r & im->rect()) - saved_area_;
        for (const QRect& piece : fresh) {
            saved_pixels_ += qint64(piece.width()) * piece.height();
            if (saved_pixels_ > kMaxSaved) {
                net_ = false;
                saved_.clear();
                return;
            }
            saved_.push_back({piece, im->copy(piece)});
        }
        saved_area_ += fresh;
    }

private:
    // A whole table drawn again is shown as drawn rather than kept beside the image.
    static constexpr qint64 kMaxSaved = 64 * 1024;
    struct Saved {
        QRect rect;
        QImage pixels;
    };
    QRegion unchanged() const {
        QRegion same;
        const QImage* im = image();
        for (const Saved& s : saved_) {
            const size_t bytes = size_t(s.rect.width()) * sizeof(QRgb);
            bool equal = true;
            for (int y = 0; y < s.rect.height() && equal; ++y)
                equal = std::memcmp(im->constScanLine(s.rect.top() + y) + size_t(s.rect.left()) * sizeof(QRgb),
                                    s.pixels.constScanLine(y), bytes) == 0;
            if (equal) same += s.rect;
        }
        return same;
    }

    HWND h_;
    QRegion touched_;
    qint64 key_;
    bool net_ = true;
    std::vector<Saved> saved_;
    QRegion saved_area_;
    qint64 saved_pixels_ = 0;
};

} // namespace

} // namespace qtp

namespace gdi {

HDC get_dc(HWND hWnd) {
    qtp::Wnd* w = qtp::find(hWnd, qtp::Kind::Frame);
    if (!w) return nullptr;
    auto* target = new qtp::WindowTarget(w);
    HDC dc = core::make_dc(target);
    if (!dc) delete target;
    return dc;
}

int release_dc(HWND, HDC hdc) {
    if (!hdc) return 0;
    DrawTarget* target = core::target_of(hdc);
    core::free_dc(hdc);
    delete target;
    return 1;
}

HDC begin_paint(HWND hWnd, PAINTSTRUCT* ps) {
    qtp::Wnd* w = qtp::find(hWnd, qtp::Kind::Frame);
    if (!w) return nullptr;
    PAINTSTRUCT local;
    if (!ps) ps = &local;
    ps->rcPaint = RECT{};
    if (w->invalid) {
        QRect r = w->invalid_rect;
        ps->rcPaint = RECT{int16_t(r.left()), int16_t(r.top()), int16_t(r.left() + r.width()),
                           int16_t(r.top() + r.height())};
        if (w->erase) qtp::fill_background(w, r);
    }
    // Erased here already: nothing is left for the caller to erase.
    ps->fErase = false;
    qtp::validate(w);
    w->paint_began = true;
    w->paint_seq = w->inval_seq;
    ps->hdc = get_dc(hWnd);
    if (ps->hdc) static_cast<qtp::WindowTarget*>(core::target_of(ps->hdc))->show_all();
    return ps->hdc;
}

void end_paint(HWND hWnd, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc) release_dc(hWnd, ps->hdc);
}

} // namespace gdi
