// Modal dialogs built from the dialog templates: controls placed in dialog units, Return, Escape
// and the frame's close as commands to the dialog procedure, which alone ends the dialog.
#include "platform/qt/qt_internal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

namespace qtp {

namespace {

// Sends WM_COMMAND for control id as a click of that control would.
void command(HWND dlg, uint16_t id) {
    // If no control has this id the handle is 0 and the message is sent all the same, so a dialog
    // without a Cancel button still hears of Escape.
    HWND ctl = user::get_dlg_item(dlg, id);
    deliver(dlg, WM_COMMAND, id, MAKELPARAM(ctl, 0));
}

// Each way in which Qt would close the dialog is turned into a command here. The event loop ends
// when the procedure answers with end_dialog, which calls done directly and so passes by these
// overrides. h stays 0 until the dialog is registered.
class DialogWidget : public QDialog {
public:
    HWND h = 0;
    using QDialog::QDialog;
    void reject() override { command(h, IDCANCEL); }
    // Deliberately empty: Qt's own acceptance must not end the dialog without the procedure.
    void accept() override {}

protected:
    void closeEvent(QCloseEvent* e) override {
        // The event is refused in either case, since accepting it would hide the dialog before the
        // procedure has decided. Once the record is removed, no command goes out any more.
        e->ignore();
        if (qtp::find(h, Kind::Dialog)) command(h, IDCANCEL);
    }
    // Keys arrive here only if the focused control did not use them. A multi-line edit consumes
    // Return for a new line, so Return does not press the default button from there.
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Escape: command(h, IDCANCEL); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: enter(); return;
        default: QDialog::keyPressEvent(e);
        }
    }

private:
    // Return presses the push button that has the focus, else the default button, else sends IDOK.
    void enter() {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // handle_of limits this to buttons registered as controls. A disabled one falls through to
        // the search for the default button.
        if (focused && focused->isEnabled() && handle_of(focused)) {
            focused->click();
            return;
        }
        Wnd* d = qtp::find(h, Kind::Dialog);
        if (!d) return;
        for (HWND item : d->items) {
            Wnd* c = qtp::find(item, Kind::Control);
            auto* b = c ? qobject_cast<QPushButton*>(c->widget.data()) : nullptr;
            if (b && b->isDefault()) {
                // A disabled default button still ends the search: the user hears a beep, and IDOK
                // is not sent in its place.
                if (b->isEnabled())
                    b->click();
                else
                    QApplication::beep();
                return;
            }
        }
        command(h, IDOK);
    }
};

// Buttons the procedure checks itself: a click reports, the state stays.
class ManualRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    // Qt calls this on a click to change the mark and emits clicked regardless. The mark therefore
    // changes only through setChecked, which the procedure reaches by check_dlg_button or
    // check_radio_button.
    void nextCheckState() override {}
};
class ManualCheck : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

// A small vertical scroll bar used as up and down arrows: one message per click.
class ArrowPair : public QWidget {
public:
    // Both buttons are children of this widget and are destroyed with it.
    QToolButton* up;
    QToolButton* down;
    explicit ArrowPair(QWidget* parent) : QWidget(parent), up(new QToolButton(this)), down(new QToolButton(this)) {
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        // A click on an arrow leaves the focus where it was, for instance in the edit field whose
        // number it changes.
        for (QToolButton* b : {up, down}) b->setFocusPolicy(Qt::NoFocus);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The lower button takes the odd pixel: a height of 21 gives 10 above and 11 below, with
        // no gap.
        int half = height() / 2;
        up->setGeometry(0, 0, width(), half);
        down->setGeometry(0, half, width(), height() - half);
    }
};

// Tells link_mnemonics which controls can be the target of a label. Labels, icons, group boxes,
// arrows and scroll bars are passed over.
bool focusable(Ctl c) {
    switch (c) {
    case Ctl::Edit:
    case Ctl::MultiEdit:
    case Ctl::List:
    case Ctl::Combo:
    case Ctl::Button:
    case Ctl::Radio:
    case Ctl::Check: return true;
    default: return false;
    }
}

// Carries what the controls of one dialog share while they are created in template order. place
// works at once, but hdlg must be set before add_control, which copies it into records and
// connections.
struct Builder {
    DialogWidget* dlg;
    HWND hdlg;
    BaseUnits bu;
    QButtonGroup* group = nullptr; // the auto radio buttons of the current group

    // Horizontal units are quarters of bu.x and vertical ones eighths of bu.y, rounded to nearest.
    // With bu.x 7, 5 units are 35 quarters, and (35 + 2) / 4 gives 9; -5 gives -9, because the
    // offset follows the sign and the division truncates towards zero.
    QRect place(int x, int y, int cx, int cy) const {
        // Rounded as the dialog manager maps dialog units to pixels.
        auto mx = [&](int v) { return (v * bu.x + (v >= 0 ? 2 : -2)) / 4; };
        auto my = [&](int v) { return (v * bu.y + (v >= 0 ? 4 : -4)) / 8; };
        return QRect(mx(x), my(y), mx(cx), my(cy));
    }

    // clicked comes from the user or from click(), not from setChecked. Marks set by the procedure
    // therefore send no WM_COMMAND back to it.
    void wire_button(QAbstractButton* b, HWND hctl, uint16_t id) {
        HWND d = hdlg;
        QObject::connect(b, &QAbstractButton::clicked, b, [d, hctl, id] {
            deliver(d, WM_COMMAND, id, MAKELPARAM(hctl, 0));
        });
    }

    HWND add_control(const res::DialogControl& c) {
        using K = res::ControlKind;
        QString text = from_ansi(c.text);
        QRect r = place(c.x, c.y, c.cx, c.cy);
        // This comes before the control is built, so a radio button that carries the flag opens
        // the new group and does not join the old one.
        if (c.style & res::CS_GROUP) group = nullptr;
        auto w = std::make_unique<Wnd>();
        w->kind = Kind::Control;
        w->parent = hdlg;
        w->id = c.id;
        w->sorted = (c.style & res::CS_SORT) != 0;
        QWidget* widget = nullptr;
        switch (c.kind) {
        case K::LText:
        case K::CText:
        case K::RText: {
            auto* l = new QLabel(dlg);
            l->setTextFormat(Qt::PlainText);
            // The ampersand stays in the text for now; link_mnemonics decides after all controls
            // exist whether it has a target.
            l->setText(text);
            l->setWordWrap(true);
            Qt::Alignment h = c.kind == K::LText ? Qt::AlignLeft : c.kind == K::CText ? Qt::AlignHCenter : Qt::AlignRight;
            l->setAlignment(h | Qt::AlignTop);
            w->ctl = Ctl::Label;
            widget = l;
            break;
        }
        case K::Icon: {
            auto* l = new QLabel(dlg);
            // An unknown icon leaves an empty label of the template's size.
            if (const res::IconResource* icon = res::find_icon(c.text); icon && icon->xpm) {
                QPixmap pm(icon->xpm);
                l->setPixmap(pm);
                // The picture's own size replaces the template's, so it is neither cut nor padded.
                r.setSize(pm.size());
            }
            w->ctl = Ctl::Icon;
            widget = l;
            break;
        }
        case K::Edit:
        case K::ReadOnlyEdit: {
            auto* e = new QLineEdit(dlg);
            e->setText(text);
            e->setReadOnly(c.kind == K::ReadOnlyEdit);
            w->ctl = Ctl::Edit;
            widget = e;
            break;
        }
        case K::MultiLineEdit: {
            auto* e = new QPlainTextEdit(dlg);
            // The widget works with bare line feeds; control_text turns them back into CR LF when
            // the text is read.
            e->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
            // Tab goes on to the next control instead of entering a tab character.
            e->setTabChangesFocus(true);
            w->ctl = Ctl::MultiEdit;
            widget = e;
            break;
        }
        case K::ListBox: {
            auto* l = new QListWidget(dlg);
            l->setSelectionMode(QAbstractItemView::SingleSelection);
            l->setSortingEnabled(false); // a sorted list is kept in order by the insertions
            w->ctl = Ctl::List;
            widget = l;
            break;
        }
        case K::DropDownList: {
            auto* cb = new QComboBox(dlg);
            cb->setEditable(false);
            // The template's height is that of the open list; the closed box is as high as Qt draws it.
            int closed = cb->sizeHint().height();
            int line = QFontMetrics(dlg->font()).height() + 2;
            cb->setMaxVisibleItems(std::max(3, (r.height() - closed) / std::max(1, line)));
            r.setHeight(closed);
            w->ctl = Ctl::Combo;
            widget = cb;
            break;
        }
        case K::PushButton:
        case K::DefPushButton: {
            auto* b = new QPushButton(text, dlg);
            // enter() looks for the default button by isDefault, so the focus must not be allowed
            // to change which button that is.
            b->setAutoDefault(false);
            b->setDefault(c.kind == K::DefPushButton);
            w->ctl = Ctl::Button;
            widget = b;
            break;
        }
        case K::RadioButton:
        case K::AutoRadioButton: {
            QRadioButton* b = c.kind == K::RadioButton ? new ManualRadio(text, dlg) : new QRadioButton(text, dlg);
            // By default Qt makes all radio buttons with the same parent exclude each other. Here
            // they all have the dialog as parent, so separate groups would act as one; the
            // QButtonGroup takes over that task.
            b->setAutoExclusive(false);
            // Buttons of the manual kind stay out of the group, and the procedure clears their
            // neighbours itself.
            if (c.kind == K::AutoRadioButton) {
                if (!group) {
                    group = new QButtonGroup(dlg);
                    group->setExclusive(true);
                }
                group->addButton(b);
            }
            w->ctl = Ctl::Radio;
            widget = b;
            break;
        }
        case K::CheckBox:
        case K::AutoCheckBox: {
            QCheckBox* b = c.kind == K::CheckBox ? new ManualCheck(text, dlg) : new QCheckBox(text, dlg);
            w->ctl = Ctl::Check;
            widget = b;
            break;
        }
        case K::GroupBox: {
            auto* g = new QGroupBox(text, dlg);
            g->setFocusPolicy(Qt::NoFocus);
            w->ctl = Ctl::Group;
            widget = g;
            break;
        }
        case K::VScrollBar:
        case K::HScrollBar: {
            // A short vertical bar is a pair of arrows; a long one, or a horizontal one, a real bar.
            if (c.kind == K::VScrollBar && r.height() < 3 * std::max(r.width(), 12)) {
                widget = new ArrowPair(dlg);
                w->ctl = Ctl::Arrows;
            } else {
                widget = new QScrollBar(c.kind == K::VScrollBar ? Qt::Vertical : Qt::Horizontal, dlg);
                w->ctl = Ctl::ScrollBar;
            }
            break;
        }
        }
        w->widget = widget;
        Wnd* raw = add(std::move(w));
        // The widget is already a child of the dialog and would appear in it without a handle, so
        // it is removed again.
        if (!raw) {
            delete widget;
            return 0;
        }
        HWND h = raw->handle;
        // Push buttons, radio buttons and check boxes all derive from QAbstractButton and are
        // connected here alike.
        if (auto* b = qobject_cast<QAbstractButton*>(widget)) wire_button(b, h, c.id);
        if (auto* lw = qobject_cast<QListWidget*>(widget)) {
            HWND d = hdlg;
            uint16_t id = c.id;
            // This reports selections made by the user. Those made through the list functions are
            // silent, because they block the widget's signals.
            QObject::connect(lw, &QListWidget::itemSelectionChanged, lw, [d, h, id] {
                deliver(d, WM_COMMAND, id, MAKELPARAM(h, user::LBN_SELCHANGE));
            });
        }
        if (auto* sb = qobject_cast<QScrollBar*>(widget)) {
            wire_scroll_bar(sb, hdlg, h, SB_CTL);
            apply_scroll_state(sb, raw->ctl_scroll);
        }
        // ArrowPair has no Q_OBJECT macro, so qobject_cast can't identify it.
        if (auto* arrows = dynamic_cast<ArrowPair*>(widget)) {
            HWND d = hdlg;
            auto click = [d, h](WPARAM code) {
                Wnd* ctl = qtp::find(h, Kind::Control);
                // The arrows show no position, so the stored one is sent, unchanged by the click.
                // The procedure works out the new one and stores it with set_scroll_pos.
                int pos = ctl ? ctl->ctl_scroll.pos : 0;
                deliver(d, WM_VSCROLL, code, MAKELPARAM(uint16_t(pos), h));
            };
            QObject::connect(arrows->up, &QToolButton::clicked, arrows, [click] { click(SB_LINEUP); });
            QObject::connect(arrows->down, &QToolButton::clicked, arrows, [click] { click(SB_LINEDOWN); });
        }
        // Set after the switch because icons and drop-down lists have changed r there.
        widget->setGeometry(r);
        if (c.style & res::CS_DISABLED) widget->setEnabled(false);
        // An explicit hide keeps the control hidden when the dialog and its children are shown.
        if (c.style & res::CS_HIDDEN) widget->setVisible(false);
        return h;
    }
};

// A doubled ampersand stands for the character itself and is skipped as a pair: "A && B" has no
// mnemonic, "A && &B" has one. An ampersand at the very end does not count.
bool has_mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return true;
        ++i;
    }
    return false;
}

// Labels with a mnemonic lead to the next control that takes the focus, as in the system's dialogs.
void link_mnemonics(Wnd* d) {
    for (size_t i = 0; i < d->items.size(); ++i) {
        Wnd* c = qtp::find(d->items[i], Kind::Control);
        auto* label = c && c->ctl == Ctl::Label ? qobject_cast<QLabel*>(c->widget.data()) : nullptr;
        if (!label || !has_mnemonic(label->text())) continue;
        QWidget* buddy = nullptr;
        // The search runs forward only, so the order of the template decides which control a label
        // belongs to.
        for (size_t k = i + 1; k < d->items.size() && !buddy; ++k)
            if (Wnd* n = qtp::find(d->items[k], Kind::Control); n && focusable(n->ctl)) buddy = n->widget;
        // Without a buddy Qt would show the ampersand as text and the key would do nothing, so it
        // is taken out.
        if (buddy)
            label->setBuddy(buddy);
        else
            label->setText(strip_mnemonic(label->text()));
    }
}

// Template positions count from the client's corner of a frame, or from the corner of another
// owner's top-level window. Without an owner they count from the usable screen area.
QPoint owner_origin(HWND owner) {
    Wnd* o = qtp::find(owner);
    if (o && o->widget) {
        if (o->kind == Kind::Frame && o->client) return o->client->mapToGlobal(QPoint(0, 0));
        return o->widget->window()->geometry().topLeft();
    }
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().topLeft() : QPoint(0, 0);
}

} // namespace

} // namespace qtp

namespace user {

using qtp::find;
using qtp::Kind;
using qtp::Wnd;

int dialog_box(HWND owner, const char* template_name, DLGPROC proc) {
    return dialog_box_param(owner, template_name, proc, 0);
}

void set_focus(HWND hWnd) {
    Wnd* w = qtp::find(hWnd);
    if (w && w->widget) w->widget->setFocus(Qt::OtherFocusReason);
}

// Blocks until the procedure ends the dialog, then returns the value given to end_dialog. -1
// stands for an unknown template, no QApplication, a failed registration or a dialog that vanished
// meanwhile, so a procedure returning -1 itself can't be told from these.
int dialog_box_param(HWND owner, const char* template_name, DLGPROC proc, LPARAM param) {
    const res::DialogResource* tpl = res::find_dialog(template_name);
    if (!tpl || !QApplication::instance()) return -1;
    auto* dlg = new qtp::DialogWidget(qtp::top_widget(owner));
    dlg->setWindowTitle(qtp::from_ansi(tpl->caption));
    // The font comes first: the base units are measured from it, and drop-down lists take their
    // row height from the dialog's font.
    QFont font = qtp::dialog_font(*tpl);
    dlg->setFont(font);
    qtp::Builder b{dlg, 0, qtp::base_units(font)};
    QRect frame = b.place(tpl->x, tpl->y, tpl->cx, tpl->cy);
    dlg->setFixedSize(frame.size());
    dlg->move(qtp::owner_origin(owner) + frame.topLeft());
    qtp::make_owner_modal(dlg);

    auto w = std::make_unique<Wnd>();
    w->kind = Kind::Dialog;
    w->widget = dlg;
    w->dlgproc = proc;
    Wnd* d = qtp::add(std::move(w));
    if (!d) {
        delete dlg;
        return -1;
    }
    HWND h = d->handle;
    // Both copies of the handle must be set before controls are added or events arrive, since
    // commands are addressed with them.
    dlg->h = h;
    b.hdlg = h;
    std::vector<QWidget*> groups;
    for (size_t i = 0; tpl->controls && i < tpl->count; ++i) {
        HWND item = b.add_control(tpl->controls[i]);
        // A control that could not be registered is left out, and the rest of the dialog is still
        // built.
        if (!item) continue;
        d->items.push_back(item);
        if (Wnd* c = qtp::find(item); c->ctl == qtp::Ctl::Group) groups.push_back(c->widget);
    }
    // A group box covers the area of the controls it frames. Moved to the bottom, it neither hides
    // them nor takes their clicks, wherever it stands in the template.
    for (QWidget* g : groups) g->lower();
    qtp::link_mnemonics(d);

    // The procedure fills in the controls before the dialog is visible. All of them exist by now
    // and can be found by id.
    qtp::deliver(h, WM_INITDIALOG, 0, param);
    // The procedure may have ended the dialog already. exec would then open it again and wait for
    // an end that has been used up, so it is skipped.
    if ((d = qtp::find(h, Kind::Dialog)) && !d->ended) dlg->exec();

    // The record is looked up again because the procedure ran in between. The result is read from
    // it and not from exec, which covers a dialog that was never shown.
    d = qtp::find(h, Kind::Dialog);
    int result = d ? d->result : -1;
    if (d) {
        // Records and timers go first, so that nothing is delivered to the procedure while the
        // widgets are destroyed. Deleting dlg then destroys its child controls too.
        for (HWND item : d->items) qtp::remove(item);
        qtp::kill_timers_of(h);
        qtp::remove(h);
    }
    delete dlg;
    return result;
}

void end_dialog(HWND hDlg, int result) {
    Wnd* d = qtp::find(hDlg, Kind::Dialog);
    // The first call counts; a later one changes neither the result nor anything else.
    if (!d || d->ended) return;
    // Mark and result are stored before done, which makes exec return. The records stay until
    // dialog_box_param cleans up, so the procedure can still use its handle after this call.
    d->ended = true;
    d->result = result;
    if (auto* dlg = qobject_cast<QDialog*>(d->widget.data())) dlg->done(result);
}

// If several controls share an id, the first in template order is returned, and later ones can't
// be reached by number.
HWND get_dlg_item(HWND hDlg, uint16_t id) {
    Wnd* d = qtp::find(hDlg, Kind::Dialog);
    if (!d) {
        // Controls of a window are found the same way.
        if (!qtp::find(hDlg, Kind::Frame)) return 0;
        for (HWND c : qtp::handles_with_parent(hDlg))
            if (qtp::find(c)->id == id) return c;
        return 0;
    }
    for (HWND item : d->items)
        if (Wnd* c = qtp::find(item); c && c->id == id) return item;
    return 0;
}

// 0 is returned for a handle that is no control, and equally for a control whose id is 0.
uint16_t get_dlg_ctrl_id(HWND hCtl) {
    Wnd* c = qtp::find(hCtl, Kind::Control);
    return c ? c->id : 0;
}

} // namespace user
