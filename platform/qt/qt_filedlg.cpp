// The file open and save dialogs: Qt's own file dialog (the same on every desktop), started in
// the folder last used for the kind of file (else the current directory) with the program's type
// list.
#include "platform/commdlg.h"
#include "platform/posix/dialog_folders.h"
#include "platform/qt/qt_internal.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

// "Error/Level-Analyser-Data (*.erl)" already names its pattern; a text without one gets it.
QStringList name_filters(const commdlg::FileFilter* filters, size_t count) {
    QStringList list;
    // A null filters gives an empty list whatever count says.
    for (size_t i = 0; filters && i < count; ++i) {
        QString text = QString::fromLatin1(filters[i].description);
        QString pattern = QString::fromLatin1(filters[i].pattern);
        // "Text" with pattern "*.txt" becomes "Text (*.txt)", the form from which Qt takes the
        // pattern; a description with any "(" is left as it is.
        if (!text.contains(QLatin1Char('('))) text += QStringLiteral(" (") + pattern + QLatin1Char(')');
        list << text;
    }
    return list;
}

// Both public calls end here. *file and *title are written only once a choice is accepted, so
// after a false return they hold what the caller put in.
bool run(HWND owner, bool save, const commdlg::FileFilter* filters, size_t count, uint32_t flags,
         const char* default_ext, std::string* file, std::string* title) {
    if (!file || !title || !QApplication::instance()) return false;
    QFileDialog dialog(qtp::top_widget(owner));
    // Set before the other properties, since Qt chooses between its own and the native dialog by
    // this option.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(save ? QStringLiteral("Save As") : QStringLiteral("Open"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The first filter's pattern alone decides the kind, and the same kind is the key when the
    // folder is remembered below.
    const std::string kind = dialog_folders::kind_of(count > 0 && filters ? filters[0].pattern : nullptr);
    const std::string start = dialog_folders::start_folder(kind);
    dialog.setDirectory(start.empty() ? QDir::currentPath() : QFile::decodeName(start.c_str()));
    dialog.setNameFilters(name_filters(filters, count));
    if (save) {
        // Qt asks before overwriting by default, so the option is set when the caller's flag is
        // absent.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & commdlg::OFN_OVERWRITEPROMPT));
        // Qt adds the suffix only to a name without one: with "txt", "report" becomes
        // "report.txt".
        if (default_ext && *default_ext) dialog.setDefaultSuffix(QString::fromLatin1(default_ext));
        // When saving, *file is also an input: the name proposed to the user.
        if (!file->empty()) dialog.selectFile(QString::fromLocal8Bit(file->c_str()));
    }
    qtp::make_owner_modal(&dialog);
    qtp::ArrowDuringModal arrow;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    QString chosen = dialog.selectedFiles().first();
    *file = QFile::encodeName(chosen).toStdString();
    *title = QFile::encodeName(QFileInfo(chosen).fileName()).toStdString();
    // Reached only after acceptance, so a cancelled dialog leaves the remembered folder alone.
    dialog_folders::remember(kind, *file);
    return true;
}

} // namespace

namespace commdlg {

bool get_open_file_name(HWND owner, const FileFilter* filters, size_t count, uint32_t flags, std::string* file,
                        std::string* title) {
    // The null extension is never looked at, as run reads it only when saving.
    return run(owner, false, filters, count, flags, nullptr, file, title);
}

bool get_save_file_name(HWND owner, const FileFilter* filters, size_t count, uint32_t flags, const char* default_ext,
                        std::string* file, std::string* title) {
    return run(owner, true, filters, count, flags, default_ext, file, title);
}

} // namespace commdlg
