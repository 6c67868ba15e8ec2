// Scroll bars (a window's own and controls) and the child controls of a window: Qt widgets that
// report as messages to the owner's procedure and move only where the procedure puts them.
#include "platform/qt/qt_internal.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>

namespace qtp {

namespace {

// The scroll state behind a bar: a frame's own (SB_HORZ / SB_VERT) or a control's (SB_CTL).
ScrollState* state_for(HWND owner, HWND ctl, int bar) {
    // A nonzero ctl decides alone and bar is then ignored; without it, bar must be SB_HORZ or
    // SB_VERT because it indexes the frame's array. The pointer is into the window's record, so
    // look it up again after running a procedure that may remove the window.
    if (ctl) {
        Wnd* c = find(ctl, Kind::Control);
        return c ? &c->ctl_scroll : nullptr;
    }
    Wnd* w = find(owner, Kind::Frame);
    return w && (bar == SB_HORZ || bar == SB_VERT) ? &w->scroll[bar] : nullptr;
}

// With SB_CTL, h is the control's own handle, not its owner's. A control of another type gives
// null, even one that keeps a scroll position such as a dialog's arrow pair; callers then update
// the stored state alone.
QScrollBar* widget_for(HWND h, int bar) {
    if (bar == SB_CTL) {
        Wnd* c = find(h, Kind::Control);
        return c && c->ctl == Ctl::ScrollBar ? qobject_cast<QScrollBar*>(c->widget.data()) : nullptr;
    }
    Wnd* w = find(h, Kind::Frame);
    return w && (bar == SB_HORZ || bar == SB_VERT) ? w->bars[bar].data() : nullptr;
}

void relayout_frame(Wnd* w) {
    // Showing or hiding a bar resizes the client at once (WM_SIZE follows), as the caller expects.
    if (!w->widget) return;
    // The bars share a layout with the client under a common parent. Activating it applies the new
    // sizes now instead of at the next event.
    if (QWidget* c = w->client ? w->client->parentWidget() : nullptr; c && c->layout()) c->layout()->activate();
}

} // namespace

void apply_scroll_state(QScrollBar* sb, const ScrollState& st) {
    // Callers pass the result of widget_for unchecked, so null has to be accepted here.
    if (!sb) return;
    // The thumb keeps about a tenth of the track, whatever the range.
    sb->setRange(st.min, st.max);
    // A range of 0 to 100 gives a page of 10. A range of 0 to 5 would give 0, which is raised to 1
    // so that a page click still moves.
    sb->setPageStep(std::max(1, (st.max - st.min) / 10));
    sb->setSingleStep(1);
    // A thumb held by the mouse is not pulled away from it. setValue does not emit
    // actionTriggered, so nothing set here comes back to the procedure as a scroll message.
    if (!sb->isSliderDown()) sb->setValue(st.pos);
}

// The handlers capture handles, not state pointers, and look the state up for each event, since
// the owner or the control may be gone by then. Having sb as context ends both connections when
// the bar is destroyed.
void wire_scroll_bar(QScrollBar* sb, HWND owner, HWND ctl, int bar) {
    UINT message = sb->orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL;
    // Qt emits this signal after adjusting the slider position but before taking it over as the
    // value. What the handler leaves in the slider position therefore becomes the value.
    QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [=](int action) {
        WPARAM code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: return;
        }
        ScrollState* st = state_for(owner, ctl, bar);
        if (!st) return;
        // The procedure may destroy the bar while it handles the message, so sb must not be
        // touched afterwards without this guard.
        QPointer<QScrollBar> guard(sb);
        // Dragging reports where the thumb is now, other actions the position before the move.
        // With 40 stored, a line down has moved the slider to 41 but the message carries 40; if
        // the procedure sets 45 the bar goes there, if it sets nothing it returns to 40. The
        // message keeps only 16 bits of it.
        int pos = code == SB_THUMBTRACK ? sb->sliderPosition() : st->pos;
        deliver(owner, message, code, MAKELPARAM(uint16_t(pos), ctl));
        // Qt has already moved the slider; put it where the procedure left the position. While the
        // thumb is dragged it follows the mouse.
        if (!guard || code == SB_THUMBTRACK) return;
        // The earlier pointer may be stale after the procedure has run, hence the second lookup.
        if ((st = state_for(owner, ctl, bar))) guard->setSliderPosition(st->pos);
    });
    // The end of a drag sends the final position once. The slider already counts as released here,
    // so set_scroll_pos called from the procedure moves the bar, and a procedure that ignores the
    // message gets the thumb put back to its stored position.
    QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [=] {
        ScrollState* st = state_for(owner, ctl, bar);
        if (!st) return;
        QPointer<QScrollBar> guard(sb);
        deliver(owner, message, SB_THUMBPOSITION, MAKELPARAM(uint16_t(sb->sliderPosition()), ctl));
        if (guard && (st = state_for(owner, ctl, bar))) guard->setValue(st->pos);
    });
}

} // namespace qtp

namespace user {

using qtp::find;
using qtp::Kind;
using qtp::Wnd;

// With SB_CTL, hWnd names the bar itself and it is shown or hidden like a window. Otherwise it
// names the frame, and SB_BOTH covers its two bars.
void show_scroll_bar(HWND hWnd, int bar, bool show) {
    if (bar == SB_CTL) {
        show_window(hWnd, show ? SW_SHOW : SW_HIDE);
        return;
    }
    Wnd* w = find(hWnd, Kind::Frame);
    if (!w) return;
    bool changed = false;
    for (int b : {SB_HORZ, SB_VERT}) {
        if (bar != b && bar != SB_BOTH) continue;
        // isHidden tells whether the bar itself was hidden, so the comparison also holds while the
        // frame is not yet on screen. A bar already in the wanted state is not counted as a
        // change.
        if (QScrollBar* sb = w->bars[b]; sb && sb->isHidden() == show) {
            sb->setVisible(show);
            changed = true;
        }
    }
    // One layout pass serves both bars, and none runs when nothing changed, which spares the
    // procedure a needless resize.
    if (changed) qtp::relayout_frame(w);
}

// The state is stored even if no widget exists for the bar. The unnamed last argument has no
// effect, as Qt repaints the bar itself.
void set_scroll_range(HWND hWnd, int bar, int min, int max, bool) {
    Wnd* w = find(hWnd);
    if (!w) return;
    qtp::ScrollState* st = bar == SB_CTL ? (w->kind == Kind::Control ? &w->ctl_scroll : nullptr)
                         : (w->kind == Kind::Frame && (bar == SB_HORZ || bar == SB_VERT)) ? &w->scroll[bar]
                                                                                          : nullptr;
    if (!st) return;
    // A reversed range is put in order first, because std::clamp below requires min not to exceed
    // max.
    if (min > max) std::swap(min, max);
    st->min = min;
    st->max = max;
    // A position outside the new range moves to its nearest end: 80 becomes 50 when the range
    // shrinks to 0 to 50.
    st->pos = std::clamp(st->pos, min, max);
    qtp::apply_scroll_state(qtp::widget_for(hWnd, bar), *st);
}

// Returns the position before the change. 0 also stands for an unknown window or bar, so it can't
// be told from a real position 0.
int set_scroll_pos(HWND hWnd, int bar, int pos, bool) {
    Wnd* w = find(hWnd);
    if (!w) return 0;
    qtp::ScrollState* st = bar == SB_CTL ? (w->kind == Kind::Control ? &w->ctl_scroll : nullptr)
                         : (w->kind == Kind::Frame && (bar == SB_HORZ || bar == SB_VERT)) ? &w->scroll[bar]
                                                                                          : nullptr;
    if (!st) return 0;
    int previous = st->pos;
    st->pos = std::clamp(pos, st->min, st->max);
    QScrollBar* sb = qtp::widget_for(hWnd, bar);
    // During a drag only the stored position changes; the release handler in wire_scroll_bar
    // brings the thumb to it later.
    if (sb && !sb->isSliderDown()) sb->setValue(st->pos);
    return previous;
}

int get_scroll_pos(HWND hWnd, int bar) {
    Wnd* w = find(hWnd);
    if (!w) return 0;
    if (bar == SB_CTL) return w->kind == Kind::Control ? w->ctl_scroll.pos : 0;
    return w->kind == Kind::Frame && (bar == SB_HORZ || bar == SB_VERT) ? w->scroll[bar].pos : 0;
}

// The parent may be a frame or a dialog, not another control. 0 means that nothing was created.
HWND create_control(HWND parent, ControlKind kind, const char* text, uint16_t id, RECT rect) {
    Wnd* p = find(parent);
    if (!p || p->kind == Kind::Control) return 0;
    // Children of a frame sit on its client widget, so rect counts from the client's corner and
    // not from that of the whole window.
    QWidget* host = p->kind == Kind::Frame ? p->client.data() : p->widget.data();
    if (!host) return 0;
    auto w = std::make_unique<Wnd>();
    w->kind = Kind::Control;
    w->parent = parent;
    w->id = id;
    QWidget* widget = nullptr;
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* b = new QPushButton(qtp::from_ansi(text), host);
        // In a dialog Qt would otherwise make a button the default as soon as it gets the focus.
        b->setAutoDefault(false);
        b->setDefault(kind == ControlKind::DefPushButton);
        // The window keeps the keyboard: its keys scroll the page.
        if (p->kind == Kind::Frame) b->setFocusPolicy(Qt::NoFocus);
        w->ctl = qtp::Ctl::Button;
        widget = b;
        break;
    }
    case ControlKind::HorzScrollBar:
    case ControlKind::VertScrollBar:
        widget = new QScrollBar(kind == ControlKind::HorzScrollBar ? Qt::Horizontal : Qt::Vertical, host);
        widget->setFocusPolicy(Qt::NoFocus);
        w->ctl = qtp::Ctl::ScrollBar;
        break;
    case ControlKind::Static: {
        auto* l = new QLabel(host);
        l->setTextFormat(Qt::PlainText);
        // No buddy is set for these labels, and without one Qt would draw the ampersand as a
        // character.
        l->setText(qtp::strip_mnemonic(qtp::from_ansi(text)));
        w->ctl = qtp::Ctl::Label;
        widget = l;
        break;
    }
    }
    w->widget = widget;
    Wnd* raw = qtp::add(std::move(w));
    // The record is gone at this point but the widget still belongs to host, so it is deleted by
    // hand to keep an unregistered control off the window.
    if (!raw) {
        delete widget;
        return 0;
    }
    // The handle exists only after add, and the connections below carry it in their messages, so
    // they are made last.
    HWND h = raw->handle;
    if (auto* b = qobject_cast<QPushButton*>(widget))
        QObject::connect(b, &QPushButton::clicked, b, [parent, h, id] {
            qtp::deliver(parent, WM_COMMAND, id, MAKELPARAM(h, 0));
        });
    if (auto* sb = qobject_cast<QScrollBar*>(widget)) {
        qtp::wire_scroll_bar(sb, parent, h, SB_CTL);
        qtp::apply_scroll_state(sb, raw->ctl_scroll);
    }
    // right and bottom are exclusive: left 10 and right 110 give a width of 100. A reversed
    // rectangle gives a size of 0 instead of a negative one.
    widget->setGeometry(rect.left, rect.top, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
    // Qt keeps a child hidden if it is added to a parent that is already visible, so it has to be
    // shown explicitly.
    widget->show();
    return h;
}

} // namespace user
