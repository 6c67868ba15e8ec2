// The controls of a dialog addressed by control number: texts, integers, buttons, lists.
#include "platform/core/controls.h"
#include "platform/qt/qt_internal.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace qtp {

// Only the classes tested here take a text; a list box or combo box matches no branch and stays as
// it is. A label with a buddy keeps its mnemonic mark, which moves the focus to that buddy; other
// labels have it stripped.
void set_control_text(Wnd* w, const QString& text) {
    QWidget* wid = w->widget;
    if (!wid) return;
    if (auto* l = qobject_cast<QLabel*>(wid))
        l->setText(l->buddy() ? text : strip_mnemonic(text));
    else if (auto* e = qobject_cast<QLineEdit*>(wid))
        e->setText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(wid))
        m->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    else if (auto* b = qobject_cast<QAbstractButton*>(wid))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(wid))
        g->setTitle(text);
}

// Counterpart of set_control_text: "a\r\nb" is held as "a\nb" and comes back as "a\r\nb". A label
// without a buddy reads back without its mnemonic mark, and a list box gives an empty text.
QString control_text(Wnd* w) {
    QWidget* wid = w->widget;
    if (!wid) return {};
    if (auto* l = qobject_cast<QLabel*>(wid)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(wid)) return e->text();
    // Multi-line edits hand out their lines with CR LF, as the files keep them.
    if (auto* m = qobject_cast<QPlainTextEdit*>(wid))
        return m->toPlainText().replace(QLatin1String("\n"), QLatin1String("\r\n"));
    if (auto* b = qobject_cast<QAbstractButton*>(wid)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(wid)) return g->title();
    // With nothing selected the index is -1 and the text is empty.
    if (auto* c = qobject_cast<QComboBox*>(wid)) return c->currentIndex() >= 0 ? c->currentText() : QString();
    return {};
}

namespace {

// Null when the dialog has no such control: handle 0 is never given out, so find() misses it. A
// handle of a frame or dialog is refused by its kind.
Wnd* item(HWND hDlg, uint16_t id) { return find(user::get_dlg_item(hDlg, id), Kind::Control); }

QAbstractButton* button(HWND hDlg, uint16_t id) {
    Wnd* c = item(hDlg, id);
    return c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
}

// Exclusivity is lifted just for the one call, so a group can end up with no checked button.
// Signals are not blocked here, unlike in List, so slots connected to the button's toggling do
// run.
void set_checked(QAbstractButton* b, bool checked) {
    // An exclusive group refuses to clear its checked button.
    QButtonGroup* g = b->group();
    bool exclusive = g && g->exclusive();
    if (exclusive && !checked) g->setExclusive(false);
    b->setChecked(checked);
    if (exclusive && !checked) g->setExclusive(true);
}

// A list box or a drop-down list, one interface for both.
struct List {
    // At most one of the two is set. With both null, count(), text() and current() would
    // dereference a null combo box, so callers test the List first.
    QListWidget* lw = nullptr;
    QComboBox* cb = nullptr;
    bool sorted = false;
    explicit operator bool() const { return lw || cb; }
    // The entries in the program's character set, as the searches in core take them; position i is
    // row i. The whole list is converted on each call.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (int i = 0; i < count(); ++i) out.push_back(to_ansi(text(i)));
        return out;
    }
    int count() const { return lw ? lw->count() : cb->count(); }
    QString text(int i) const { return lw ? lw->item(i)->text() : cb->itemText(i); }
    // A list box can have a current row that is not selected; that counts as no selection, -1.
    int current() const {
        if (lw) return lw->currentItem() && lw->currentItem()->isSelected() ? lw->currentRow() : -1;
        return cb->currentIndex();
    }
    // Changes made here are the procedure's own: the list tells the dialog nothing about them.
    void select(int i) const {
        // The cast gives both branches a common type. Signals are let through again when the
        // blocker leaves the scope.
        const QSignalBlocker quiet(lw ? static_cast<QObject*>(lw) : cb);
        if (lw) {
            if (i < 0) {
                lw->clearSelection();
                lw->setCurrentRow(-1);
            } else {
                lw->setCurrentRow(i);
            }
        } else {
            cb->setCurrentIndex(i);
        }
    }
    void insert(int i, const QString& s) const {
        const QSignalBlocker quiet(lw ? static_cast<QObject*>(lw) : cb);
        if (lw) {
            lw->insertItem(i, s);
            return;
        }
        // A combo box selects its first entry by itself; a drop-down list starts with none.
        int cur = cb->currentIndex();
        cb->insertItem(i, s);
        // The selection stays on the same entry: with entry 2 selected, an insert at 1 or 2 makes
        // it 3, an insert at 5 leaves it at 2.
        cb->setCurrentIndex(cur < 0 ? -1 : (i <= cur ? cur + 1 : cur));
    }
    void clear() const {
        const QSignalBlocker quiet(lw ? static_cast<QObject*>(lw) : cb);
        if (lw) lw->clear();
        else cb->clear();
    }
};

// A multi-line field keeps to its limit as a Windows edit does: what a change enters beyond the
// limit is taken off the end of what it entered. Its line ends count as CR LF.
void limit_plain_text(QPlainTextEdit* m, int limit) {
    // Kept as a property and read at every change, so a later call can set another limit without
    // connecting the handlers a second time.
    m->setProperty("kiv_text_limit", limit);
    if (m->property("kiv_text_limited").toBool()) return;
    m->setProperty("kiv_text_limited", true);
    QTextDocument* doc = m->document();
    // Shared by both handlers: contentsChange, which comes first, records the range, and
    // contentsChanged uses it.
    auto entered = std::make_shared<std::pair<int, int>>(0, 0); // position and length of the last change
    QObject::connect(doc, &QTextDocument::contentsChange, m,
                     [entered](int position, int, int added) { *entered = {position, added}; });
    QObject::connect(doc, &QTextDocument::contentsChanged, m, [m, doc, entered] {
        // Taken and reset before the cut below, which runs both handlers again; that inner change
        // adds nothing and returns early.
        const auto [position, added] = *entered;
        *entered = {0, 0};
        const QString text = doc->toPlainText();
        int excess = int(text.size() + text.count(QLatin1Char('\n'))) - m->property("kiv_text_limit").toInt();
        // Deleting never triggers a cut, even if the text is still over a limit that was lowered
        // later.
        if (excess <= 0 || added <= 0) return;
        // The reported length can include the document's closing paragraph end, which
        // toPlainText() leaves out.
        const int end = std::min<int>(position + added, int(text.size()));
        int start = end;
        // Limit 5, "c\nd" pasted after "ab": 5 characters and one line end count 6, excess 1, so
        // "d" goes and "abc\n" remains. The walk stops at position, leaving earlier text alone.
        // Removing a line end frees 2, which may end one below the limit.
        while (excess > 0 && start > position) {
            --start;
            excess -= text[start] == QLatin1Char('\n') ? 2 : 1;
        }
        QTextCursor cut(doc);
        cut.setPosition(start);
        cut.setPosition(end, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    });
}

// Gives an empty List, which tests false, for a missing control or one of another class.
List list(HWND hDlg, uint16_t id) {
    List l;
    Wnd* c = item(hDlg, id);
    if (!c || !c->widget) return l;
    l.lw = qobject_cast<QListWidget*>(c->widget.data());
    l.cb = qobject_cast<QComboBox*>(c->widget.data());
    l.sorted = c->sorted;
    return l;
}

} // namespace

} // namespace qtp

namespace user {

void set_dlg_item_text(HWND hDlg, uint16_t id, const char* text) {
    if (qtp::Wnd* c = qtp::item(hDlg, id)) qtp::set_control_text(c, qtp::from_ansi(text));
}

void limit_dlg_item_text(HWND hDlg, uint16_t id, size_t max_chars) {
    qtp::Wnd* c = qtp::item(hDlg, id);
    if (!c || !c->widget) return;
    // A larger size_t could turn negative as an int.
    const int limit = int(std::min<size_t>(max_chars, size_t(std::numeric_limits<int>::max())));
    // A single-line edit also truncates the text it already holds; a multi-line one only cuts what
    // later changes enter.
    if (auto* e = qobject_cast<QLineEdit*>(c->widget.data())) e->setMaxLength(limit);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(c->widget.data())) qtp::limit_plain_text(m, limit);
}

size_t get_dlg_item_text(HWND hDlg, uint16_t id, char* buffer, size_t size) {
    qtp::Wnd* c = qtp::item(hDlg, id);
    return qtp::to_ansi(c ? qtp::control_text(c) : QString(), buffer, size);
}

void set_dlg_item_int(HWND hDlg, uint16_t id, int value, bool is_signed) {
    // Unsigned, -1 is shown as 4294967295.
    QString text = is_signed ? QString::number(value) : QString::number(unsigned(value));
    if (qtp::Wnd* c = qtp::item(hDlg, id)) qtp::set_control_text(c, text);
}

// A missing control gives 0 with *translated false, so only translated tells that from a real 0.
// It may be null.
int get_dlg_item_int(HWND hDlg, uint16_t id, bool* translated, bool is_signed) {
    bool ok = false;
    int value = 0;
    if (qtp::Wnd* c = qtp::item(hDlg, id)) value = qtp::parse_dlg_int(qtp::control_text(c), is_signed, &ok);
    if (translated) *translated = ok;
    return value;
}

void enable_dlg_item(HWND hDlg, uint16_t id, bool enable) {
    if (qtp::Wnd* c = qtp::item(hDlg, id); c && c->widget) c->widget->setEnabled(enable);
}

void check_dlg_button(HWND hDlg, uint16_t id, bool checked) {
    if (QAbstractButton* b = qtp::button(hDlg, id); b && b->isCheckable()) qtp::set_checked(b, checked);
}

bool is_dlg_button_checked(HWND hDlg, uint16_t id) {
    QAbstractButton* b = qtp::button(hDlg, id);
    return b && b->isChecked();
}

// Clears the others before checking id, so it also works for buttons that share no exclusive
// group. id is checked even when it lies outside first to last.
void check_radio_button(HWND hDlg, uint16_t first, uint16_t last, uint16_t id) {
    // The counter is an int: a uint16_t would wrap at a last of 65535 and the loop would not end.
    for (int i = first; i <= last; ++i)
        if (i != id)
            if (QAbstractButton* b = qtp::button(hDlg, uint16_t(i)); b && b->isCheckable()) qtp::set_checked(b, false);
    if (QAbstractButton* b = qtp::button(hDlg, id); b && b->isCheckable()) qtp::set_checked(b, true);
}

int list_add_string(HWND hDlg, uint16_t id, const char* text) {
    qtp::List l = qtp::list(hDlg, id);
    if (!l) return -1;
    // A sorted list decides the place by its present entries; others append. The returned index
    // shifts when a later entry goes in before it.
    int at = l.sorted ? int(core::sorted_insert_index(l.entries(), text)) : l.count();
    l.insert(at, qtp::from_ansi(text));
    return at;
}

int list_count(HWND hDlg, uint16_t id) {
    qtp::List l = qtp::list(hDlg, id);
    return l ? l.count() : 0;
}

// Without a match the selection stays as it was and -1 comes back.
int list_select_string(HWND hDlg, uint16_t id, const char* prefix) {
    qtp::List l = qtp::list(hDlg, id);
    if (!l) return -1;
    int i = core::find_prefix(l.entries(), prefix);
    if (i >= 0) l.select(i);
    return i;
}

int list_set_cur_sel(HWND hDlg, uint16_t id, int index) {
    qtp::List l = qtp::list(hDlg, id);
    if (!l) return -1;
    // With 3 entries, 0 to 2 select; -1 or 3 clears the selection and returns -1, so a deliberate
    // clearing looks like a failure.
    if (index < 0 || index >= l.count()) {
        l.select(-1);
        return -1;
    }
    l.select(index);
    return index;
}

int list_get_cur_sel(HWND hDlg, uint16_t id) {
    qtp::List l = qtp::list(hDlg, id);
    return l ? l.current() : -1;
}

// A missing list or an index out of range is converted as an empty text.
size_t list_get_text(HWND hDlg, uint16_t id, int index, char* buffer, size_t size) {
    qtp::List l = qtp::list(hDlg, id);
    if (!l || index < 0 || index >= l.count()) return qtp::to_ansi(QString(), buffer, size);
    return qtp::to_ansi(l.text(index), buffer, size);
}

void list_reset(HWND hDlg, uint16_t id) {
    if (qtp::List l = qtp::list(hDlg, id)) l.clear();
}

} // namespace user
