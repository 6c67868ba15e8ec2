// The help viewer: the program's HTML help file in a browser window, at an anchor per context number.
#include "platform/help.h"
#include "platform/qt/qt_internal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

namespace qtp {

namespace {

QPointer<QTextBrowser> g_viewer;

} // namespace

// Shows the help file at path; fragment empty for the top. false when the file cannot be read.
bool show_help(HWND owner, const QString& path, const QString& fragment) {
    QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        QString text = QStringLiteral("Cannot open the help file %1.").arg(info.fileName());
        user::message_box(owner, to_ansi(text).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!g_viewer) {
        // A window of its own, like a separate help program: not owned by the caller.
        g_viewer = new QTextBrowser;
        g_viewer->setAttribute(Qt::WA_DeleteOnClose);
        g_viewer->setOpenExternalLinks(true);
        g_viewer->resize(640, 560);
        // Beside the program's window, kept on the screen.
        QRect avail = g_viewer->screen() ? g_viewer->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        QPoint at = avail.topLeft() + QPoint(40, 40);
        if (QWidget* o = top_widget(owner)) at = o->frameGeometry().topLeft() + QPoint(40, 40);
        at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - 640)));
        at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() - 560)));
        g_viewer->move(at);
        QObject::connect(g_viewer, &QTextBrowser::sourceChanged, g_viewer, [] {
            if (g_viewer) {
                QString title = g_viewer->documentTitle();
                g_viewer->setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
            }
        });
    }
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!fragment.isEmpty()) url.setFragment(fragment);
    // The file ends in .HLP: tell the browser it is HTML.
    g_viewer->setSource(url, QTextDocument::HtmlResource);
    if (fragment.isEmpty()) g_viewer->verticalScrollBar()->setValue(0);
    g_viewer->show();
    g_viewer->raise();
    g_viewer->activateWindow();
    return true;
}

QWidget* help_window() { return g_viewer; }

} // namespace qtp

namespace help {

bool win_help(HWND owner, const char* file, uint16_t command, uint32_t data) {
    if (command == HELP_QUIT) {
        if (qtp::g_viewer) qtp::g_viewer->close();
        return true;
    }
    if (!file || !QCoreApplication::instance()) return false;
    QString path = QDir(QCoreApplication::applicationDirPath()).filePath(qtp::from_ansi(file));
    QString fragment = command == HELP_CONTEXT ? QStringLiteral("context-%1").arg(data) : QString();
    return qtp::show_help(owner, path, fragment);
}

} // namespace help
