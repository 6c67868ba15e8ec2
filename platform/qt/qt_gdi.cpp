// Device contexts on a window's client area: they draw into the window's image, and releasing
// one shows the result.
#include "platform/qt/qt_draw_target.h"
#include "platform/qt/qt_internal.h"

#include <QRect>
#include <QRegion>
#include <QThread>

namespace qtp {

namespace {

class WindowTarget : public ImageTarget {
public:
    WindowTarget(Wnd* w) : ImageTarget(&w->image, &w->solid), h_(w->handle) { w->targets.push_back(this); }
    ~WindowTarget() override {
        if (Wnd* w = find(h_, Kind::Frame)) std::erase(w->targets, this);
    }
    void released() override {
        Wnd* w = find(h_, Kind::Frame);
        if (!w || !w->client || touched_.isEmpty()) return;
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
    }

private:
    HWND h_;
    QRegion touched_;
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
    return ps->hdc;
}

void end_paint(HWND hWnd, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc) release_dc(hWnd, ps->hdc);
}

} // namespace gdi
