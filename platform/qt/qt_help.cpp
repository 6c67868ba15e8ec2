// The help viewer: the program's HTML help file in a window of its own, opened at an anchor per
// context number, with Contents, Back and Forward, a find bar, and Escape or Ctrl+W to close it.
#include "platform/help.h"
#include "platform/kernel.h"
#include "platform/qt/qt_internal.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace qtp {

namespace {

constexpr int kWidth = 640, kHeight = 560;

// The find bar's field: Return finds the next place, Shift+Return the previous one.
class FindField : public QLineEdit {
  public:
    std::function<void(bool backward)> find;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (find) find(e->modifiers() & Qt::ShiftModifier);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

class HelpWindow : public QWidget {
  public:
    HelpWindow() {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Help"));
        browser_ = new QTextBrowser;
        browser_->setOpenExternalLinks(true);
        browser_->viewport()->installEventFilter(this); // the mouse's back and forward buttons

        auto* bar = new QToolBar;
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QAction* contents = bar->addAction(QStringLiteral("&Contents"), this, [this] { show_contents(); });
        back_ = bar->addAction(QStringLiteral("&Back"), browser_, &QTextBrowser::backward);
        forward_ = bar->addAction(QStringLiteral("&Forward"), browser_, &QTextBrowser::forward);
        QAction* find = bar->addAction(QStringLiteral("F&ind..."), this, [this] { open_find(); });
        contents->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
        back_->setShortcuts(QKeySequence::Back);
        forward_->setShortcuts(QKeySequence::Forward);
        find->setShortcut(QKeySequence::Find);
        back_->setEnabled(false);
        forward_->setEnabled(false);
        connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
        for (QAction* a : {contents, back_, forward_, find}) {
            a->setToolTip(a->text().remove(u'&').remove(QStringLiteral("...")) + QStringLiteral(" (") +
                          a->shortcut().toString(QKeySequence::NativeText) + u')');
            a->setShortcutContext(Qt::WindowShortcut);
        }

        // Escape closes the find bar first, then the window; Ctrl+W closes the window.
        auto* escape = new QAction(this);
        escape->setShortcut(Qt::Key_Escape);
        connect(escape, &QAction::triggered, this, [this] {
            if (find_bar_->isVisible())
                close_find();
            else
                close();
        });
        auto* close_window = new QAction(this);
        close_window->setShortcuts(QKeySequence::Close);
        connect(close_window, &QAction::triggered, this, &QWidget::close);
        auto* next = new QAction(this);
        next->setShortcut(QKeySequence::FindNext);
        connect(next, &QAction::triggered, this, [this] { find_text(false); });
        auto* previous = new QAction(this);
        previous->setShortcut(QKeySequence::FindPrevious);
        connect(previous, &QAction::triggered, this, [this] { find_text(true); });
        addActions({escape, close_window, next, previous});

        find_bar_ = new QWidget;
        auto* find_row = new QHBoxLayout(find_bar_);
        find_row->setContentsMargins(4, 2, 4, 2);
        find_field_ = new FindField;
        find_field_->find = [this](bool backward) { find_text(backward); };
        auto* label = new QLabel(QStringLiteral("Find:")); // Ctrl+F leads here; Alt+N is Next
        auto* next_button = new QPushButton(QStringLiteral("&Next"));
        auto* previous_button = new QPushButton(QStringLiteral("&Previous"));
        find_status_ = new QLabel;
        auto* close_button = new QPushButton(QStringLiteral("Close"));
        for (QPushButton* b : {next_button, previous_button, close_button})
            b->setAutoDefault(false);
        connect(next_button, &QPushButton::clicked, this, [this] { find_text(false); });
        connect(previous_button, &QPushButton::clicked, this, [this] { find_text(true); });
        connect(close_button, &QPushButton::clicked, this, [this] { close_find(); });
        connect(find_field_, &QLineEdit::textEdited, find_status_, &QLabel::clear);
        find_row->addWidget(label);
        find_row->addWidget(find_field_, 1);
        find_row->addWidget(next_button);
        find_row->addWidget(previous_button);
        find_row->addWidget(find_status_);
        find_row->addWidget(close_button);
        find_bar_->hide();

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(bar);
        column->addWidget(browser_, 1);
        column->addWidget(find_bar_);
        resize(kWidth, kHeight);

        connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
            QString title = browser_->documentTitle();
            setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
        });
    }

    void open(const QUrl& url, bool at_top) {
        file_ = url.adjusted(QUrl::RemoveFragment);
        // The file ends in .HLP: tell the browser it is HTML.
        browser_->setSource(url, QTextDocument::HtmlResource);
        if (at_top) browser_->verticalScrollBar()->setValue(0);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) {
            const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
            if (b == Qt::BackButton || b == Qt::ForwardButton) {
                b == Qt::BackButton ? browser_->backward() : browser_->forward();
                return true;
            }
        }
        return QWidget::eventFilter(watched, e);
    }

  private:
    bool has_anchor(const QString& name) const {
        for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorNames().contains(name)) return true;
        return false;
    }

    void show_contents() {
        QUrl url = file_;
        // The help file's contents are its "contents" anchor, or its top.
        const bool anchored = has_anchor(QStringLiteral("contents"));
        if (anchored) url.setFragment(QStringLiteral("contents"));
        browser_->setSource(url, QTextDocument::HtmlResource);
        if (!anchored) browser_->verticalScrollBar()->setValue(0);
    }

    void open_find() {
        find_bar_->show();
        find_field_->setFocus();
        find_field_->selectAll();
    }

    void close_find() {
        find_bar_->hide();
        find_status_->clear();
        browser_->setFocus();
    }

    // From the current place on, round the end of the page to its start (or the other way).
    void find_text(bool backward) {
        if (!find_bar_->isVisible()) open_find();
        const QString text = find_field_->text();
        if (text.isEmpty()) return;
        const QTextDocument::FindFlags flags =
            backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
        if (browser_->find(text, flags)) {
            find_status_->clear();
            return;
        }
        const QTextCursor kept = browser_->textCursor();
        QTextCursor from(browser_->document());
        from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        browser_->setTextCursor(from);
        if (browser_->find(text, flags)) {
            find_status_->setText(backward ? QStringLiteral("From the end") : QStringLiteral("From the top"));
        } else {
            browser_->setTextCursor(kept);
            find_status_->setText(QStringLiteral("Not found"));
        }
    }

    QTextBrowser* browser_;
    QAction *back_, *forward_;
    QWidget* find_bar_;
    FindField* find_field_;
    QLabel* find_status_;
    QUrl file_;
};

QPointer<HelpWindow> g_viewer;

} // namespace

// Where the help window first opens: beside the window that asked for it, on the side with room,
// narrowed (to no less than 400 pixels) rather than covering it; with no room on either side, at
// the screen's right edge.
QRect help_placement(const QRect& owner, const QRect& avail) {
    constexpr int kGap = 8, kNarrowest = 400;
    const int right_room = avail.x() + avail.width() - (owner.x() + owner.width()) - kGap;
    const int left_room = owner.x() - avail.x() - kGap;
    int width = kWidth, x;
    if (right_room >= kWidth) {
        x = owner.x() + owner.width() + kGap;
    } else if (left_room >= kWidth) {
        x = owner.x() - kGap - kWidth;
    } else if (std::max(right_room, left_room) >= kNarrowest) {
        width = std::max(right_room, left_room);
        x = right_room >= left_room ? owner.x() + owner.width() + kGap : owner.x() - kGap - width;
    } else {
        x = std::max(avail.x(), avail.x() + avail.width() - kWidth); // no room beside it: at the right edge
    }
    const int height = std::min(kHeight, avail.height());
    const int y = std::clamp(owner.y(), avail.y(), std::max(avail.y(), avail.y() + avail.height() - height));
    return QRect(x, y, width, height);
}

// Shows the help file at path; fragment empty for the top. false when the file cannot be read.
bool show_help(HWND owner, const QString& path, const QString& fragment) {
    QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        QString text = QStringLiteral("Cannot open the help file %1.").arg(info.fileName());
        user::message_box(owner, to_ansi(text).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!g_viewer) {
        // A window of its own, like a separate help program: owned by no window of the program, so
        // that the program's dialogs, modal to the main window, leave it usable.
        g_viewer = new HelpWindow;
        // Beside the window that asked for it (a dialog or the main window), on the screen.
        const QRect avail =
            g_viewer->screen() ? g_viewer->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        const QWidget* o = top_widget(owner);
        const QRect placed =
            help_placement(o ? o->frameGeometry() : QRect(avail.topLeft(), QSize(0, 0)), avail);
        g_viewer->resize(placed.size());
        g_viewer->move(placed.topLeft());
    }
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!fragment.isEmpty()) url.setFragment(fragment);
    g_viewer->open(url, fragment.isEmpty());
    g_viewer->show();
    g_viewer->raise();
    g_viewer->activateWindow();
    return true;
}

QWidget* help_window() {
    return g_viewer;
}

} // namespace qtp

namespace help {

bool win_help(HWND owner, const char* file, uint16_t command, uint32_t data) {
    if (command == HELP_QUIT) {
        if (qtp::g_viewer) qtp::g_viewer->close();
        return true;
    }
    if (!file || !QCoreApplication::instance()) return false;
    QString path = QFile::decodeName(kernel::program_data_file(file).c_str());
    QString fragment = command == HELP_CONTEXT ? QStringLiteral("context-%1").arg(data) : QString();
    return qtp::show_help(owner, path, fragment);
}

} // namespace help
