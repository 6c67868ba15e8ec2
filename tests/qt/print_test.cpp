// Printing on Qt: the print dialog's printer context draws pages into a PDF file at the places
// given in printer pixels; a cancelled dialog gives no context.
#include "platform/commdlg.h"
#include "platform/qt/qt_print.h"
#include "qt_test_util.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a temporary directory and directs printer output to out.pdf inside it. A failed
// assertion in SetUp keeps the test body from running.
class QtPrint : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath(QStringLiteral("out.pdf"));
        qtp::set_print_file(pdf);
    }
    // The print file is set outside the fixture and would outlast it, pointing into a directory
    // that is removed when dir is destroyed.
    void TearDown() override { qtp::set_print_file(QString()); }
    QTemporaryDir dir;
    QString pdf;
};

// Gives back standard output only. A program that does not start or needs more than 60 seconds
// yields a null string, which the callers notice because their text checks fail.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(QtPrint, PagesLandInThePdfFileAtTheirPlaces) {
    qttest::when_modal<QPrintDialog>([](QPrintDialog* d) { d->accept(); }, 20000);
    commdlg::PRINTDLG pd;
    pd.Flags = commdlg::PD_RETURNDC | commdlg::PD_NOPAGENUMS;
    ASSERT_TRUE(commdlg::print_dlg(&pd));
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_EQ(pd.nCopies, 1);
    // The resolution depends on the printer context, so the positions below are computed from it:
    // one inch is dpi pixels, whatever its value.
    const int dpi = gdi::get_device_caps(pd.hDC, gdi::LOGPIXELSY);
    const int width = gdi::get_device_caps(pd.hDC, gdi::PHYSICALWIDTH);
    EXPECT_GE(dpi, 300);
    EXPECT_EQ(gdi::get_device_caps(pd.hDC, gdi::HORZRES), width); // the whole sheet is the page

    gdi::DOCINFO info{"Test job"};
    ASSERT_TRUE(gdi::start_doc(pd.hDC, &info));
    LOGFONT lf;
    // 12 pt is a sixth of an inch, so 600 dpi gives -100. The minus sign asks for character height
    // instead of cell height.
    lf.lfHeight = int16_t(-dpi / 6); // 12 pt
    gdi::HFONT font = gdi::create_font_indirect(&lf);
    gdi::select_object(pd.hDC, font);
    for (const char* text : {"FirstPage", "SecondPage"}) {
        ASSERT_TRUE(gdi::start_page(pd.hDC));
        gdi::text_out(pd.hDC, int16_t(dpi), int16_t(2 * dpi), text, int(strlen(text))); // 1 in, 2 in
        ASSERT_TRUE(gdi::end_page(pd.hDC));
    }
    ASSERT_TRUE(gdi::end_doc(pd.hDC));
    // A font must not be deleted while it is selected into a context, so the stock font takes its
    // place first.
    gdi::select_object(pd.hDC, gdi::get_stock_object(gdi::SYSTEM_FONT));
    gdi::delete_object(font);
    ASSERT_TRUE(gdi::delete_dc(pd.hDC));

    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("FirstPage"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SecondPage")));
    // pdftotext ends each page with a form feed, so two of them mean two pages.
    EXPECT_EQ(text.count(QChar('\f')), 2); // two pages
    // Word boxes in points: the text's cell starts 72 pt from the left, 144 pt from the top.
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Captures the left and top edges of the word's box; [^>]* skips the remaining attributes.
    QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>FirstPage<"));
    QRegularExpressionMatch m = word.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 72.0, 1.5);
    // The tolerance is wider than for the left edge because the top of the box comes from the
    // font's metrics, not from the drawing position alone.
    EXPECT_NEAR(m.captured(2).toDouble(), 144.0, 4.0);
}

TEST_F(QtPrint, CancelledDialogGivesNoContext) {
    qttest::when_modal<QPrintDialog>([](QPrintDialog* d) { d->reject(); }, 20000);
    commdlg::PRINTDLG pd;
    pd.Flags = commdlg::PD_RETURNDC;
    EXPECT_FALSE(commdlg::print_dlg(&pd));
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_FALSE(QFile::exists(pdf));
}

// The missing directory makes the file impossible to create. The dialog still hands out a context,
// and the failure appears at start_doc; without a document start_page fails too, yet the context
// still has to be deleted.
TEST_F(QtPrint, FileThatCannotBeWrittenRefusesTheDocument) {
    qtp::set_print_file(dir.filePath(QStringLiteral("no-such-dir/out.pdf")));
    qttest::when_modal<QPrintDialog>([](QPrintDialog* d) { d->accept(); }, 20000);
    commdlg::PRINTDLG pd;
    pd.Flags = commdlg::PD_RETURNDC;
    ASSERT_TRUE(commdlg::print_dlg(&pd));
    gdi::DOCINFO info{"Nowhere"};
    EXPECT_FALSE(gdi::start_doc(pd.hDC, &info));
    EXPECT_FALSE(gdi::start_page(pd.hDC));
    EXPECT_TRUE(gdi::delete_dc(pd.hDC));
}

TEST_F(QtPrint, NextDialogStartsOnTheFileChosenLast) {
    qttest::when_modal<QPrintDialog>([](QPrintDialog* d) { d->accept(); }, 20000);
    commdlg::PRINTDLG pd;
    pd.Flags = commdlg::PD_RETURNDC;
    ASSERT_TRUE(commdlg::print_dlg(&pd));
    gdi::delete_dc(pd.hDC);

    // With the preset path cleared, the name offered next can only come from what the first dialog
    // left behind.
    qtp::set_print_file(QString());
    QString offered;
    qttest::when_modal<QPrintDialog>([&](QPrintDialog* d) {
        // The name is copied while the dialog is still open, before reject() ends it.
        offered = d->printer()->outputFileName();
        d->reject();
    }, 20000);
    EXPECT_FALSE(commdlg::print_dlg(&pd));
    EXPECT_EQ(offered, pdf);
}

} // namespace
