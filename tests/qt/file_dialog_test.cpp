// The file dialogs: Qt's dialog with the type list, the default extension and the question
// before an existing file is replaced.
#include "platform/commdlg.h"
#include "qt_test_util.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <unistd.h>

namespace {

using qttest::when_modal;

// Runs the open and save dialogs in a scratch folder and answers them from code. Each test arms a
// handler with when_modal before the commdlg call, since that call returns only once its dialog is
// answered. The handler checks the dialog, picks a name and accepts or rejects; the test then
// checks the result, and the title where a file was chosen. The count passed with this list sets
// how many types are offered: 1 leaves out "All Files".
constexpr commdlg::FileFilter kErl[] = {{"Error/Level-Analyser-Data (*.erl)", "*.erl"}, {"All Files (*.*)", "*.*"}};

class FileDialog : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("kiv-filedlg-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        before = std::filesystem::current_path();
        std::filesystem::current_path(dir); // the dialogs start in the current directory
        // The folders the dialogs remember go beside a KIV1.INI of the test's own.
        std::filesystem::create_directories(dir / "windir");
        setenv("KIV1_WINDIR", (dir / "windir").c_str(), 1);
    }
    void TearDown() override {
        // Leave the folder before deleting it, or the process would be left with a current
        // directory that no longer exists.
        std::filesystem::current_path(before);
        std::filesystem::remove_all(dir);
        unsetenv("KIV1_WINDIR");
    }
    std::filesystem::path dir, before;
};

TEST_F(FileDialog, SaveOffersTheNameAndAppendsTheDefaultExtension) {
    when_modal<QFileDialog>([this](QFileDialog* d) {
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("Error/Level-Analyser-Data (*.erl)")});
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("ERL"));
        EXPECT_EQ(QDir(d->directory()).canonicalPath().toStdString(), std::filesystem::canonical(dir).string());
        d->selectFile(QStringLiteral("take"));
        // QFileDialog makes accept() protected; through QDialog it is public, and the virtual call
        // still runs QFileDialog's own checks.
        static_cast<QDialog*>(d)->accept();
    });
    std::string file = "NEW.ERL", title;
    ASSERT_TRUE(commdlg::get_save_file_name(0, kErl, 1, commdlg::OFN_OVERWRITEPROMPT, "ERL", &file, &title));
    // Only the folder is made canonical: take.ERL was never written, and canonical() throws for a
    // path that does not exist.
    EXPECT_EQ(std::filesystem::canonical(std::filesystem::path(file).parent_path()), std::filesystem::canonical(dir));
    EXPECT_EQ(title, "take.ERL");
}

TEST_F(FileDialog, ReplacingAnExistingFileIsAskedFirst) {
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // dialog looks for it.
    std::ofstream(dir / "old.ERL") << "kept";
    bool asked = false;
    when_modal<QFileDialog>([&asked](QFileDialog* d) {
        // Armed before accept(), which does not return until the question is answered.
        when_modal<QMessageBox>([&asked](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::No)->click();
        });
        d->selectFile(QStringLiteral("old.ERL"));
        static_cast<QDialog*>(d)->accept(); // the question comes, and No keeps the dialog open
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    std::string file, title;
    EXPECT_FALSE(commdlg::get_save_file_name(0, kErl, 1, commdlg::OFN_OVERWRITEPROMPT, "ERL", &file, &title));
    EXPECT_TRUE(asked);
}

TEST_F(FileDialog, OpenListsBothTypesAndCancelChoosesNothing) {
    std::ofstream(dir / "rec.erl") << "x";
    when_modal<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d->nameFilters().size(), 2);
        EXPECT_EQ(d->selectedNameFilter(), QStringLiteral("Error/Level-Analyser-Data (*.erl)"));
        d->reject();
    });
    std::string file, title;
    EXPECT_FALSE(commdlg::get_open_file_name(0, kErl, 2, commdlg::OFN_OVERWRITEPROMPT, &file, &title));

    when_modal<QFileDialog>([](QFileDialog* d) {
        d->selectFile(QStringLiteral("rec.erl"));
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(commdlg::get_open_file_name(0, kErl, 2, 0, &file, &title));
    EXPECT_EQ(title, "rec.erl");
}

} // namespace
