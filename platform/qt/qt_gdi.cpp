// Device contexts on a window's client area: they draw into the window's image, and releasing
// one shows the result.
#include "platform/qt/qt_draw_target.h"
#include "platform/qt/qt_internal.h"

#include <QRect>
#include <QThread>

#include <algorithm>

namespace qtp {

namespace {

class WindowTarget : public ImageTarget {
public:
    WindowTarget(Wnd* w) : ImageTarget(&w->image), h_(w->handle) { w->targets.push_back(this); }
    ~WindowTarget() override {
        if (Wnd* w = find(h_, Kind::Frame)) std::erase(w->targets, this);
    }
    // Each primitive adds the pixels it may have touched, so that releasing the context shows only
    // those: a meter that redraws its bars must not have the whole client area copied to the
    // screen each time.
    void fill_rect(const RECT& r, COLORREF color) override {
        ImageTarget::fill_rect(r, color);
        touch(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), 0);
    }
    void rectangle(const RECT& r, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) override {
        ImageTarget::rectangle(r, pen, brush);
        touch(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), pen.width);
    }
    void polygon(const POINT* points, int count, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) override {
        ImageTarget::polygon(points, count, pen, brush);
        for (int i = 0; i < count; ++i) touch(QRect(points[i].x, points[i].y, 1, 1), pen.width);
    }
    void line(POINT from, POINT to, const gdi::PenSpec& pen) override {
        ImageTarget::line(from, to, pen);
        touch(QRect(QPoint(from.x, from.y), QPoint(to.x, to.y)).normalized(), pen.width);
    }
    void text(int16_t x, int16_t y, const char* text, int length, const LOGFONT& font, COLORREF color,
              const RECT* clip) override {
        ImageTarget::text(x, y, text, length, font, color, clip);
        // The cell, widened by its height on both sides for italic and kerned overhangs.
        SIZE size = extent(font, text, length);
        QRect cell(x - size.cy, y, size.cx + 2 * size.cy, size.cy);
        if (clip) cell &= QRect(QPoint(clip->left, clip->top), QPoint(clip->right - 1, clip->bottom - 1));
        touch(cell, 1);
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

private:
    void touch(const QRect& r, int pen_width) {
        const int margin = std::max(pen_width, 1);
        touched_ |= r.adjusted(-margin, -margin, margin, margin);
    }

    HWND h_;
    QRect touched_;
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
