// KIV1APP on the Qt platform printing to PDF files as its user would: the statistics report of a
// recording opened in the file viewer and the hardcopy of the channel status display, with the
// margins and the printer font of KIV1.INI, read back with pdftotext.
#include "chstatus/chstatus.h"
#include "platform/qt/qt_print.h"
#include "platform/user.h"
#include "program_window.h"
#include "qt_test_util.h"
#include "shell/shell.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using qttest::fresh_windir;
using qttest::main_window;

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QString();
    // As a reader copies it: a ligature glyph would read as one character ("Overﬂows").
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool pdf_complete(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed().endsWith("%%EOF");
}

// Steps a user takes one after the other, each once its condition holds (polled from the
// program's own message loop); a step that never becomes ready fails the test and closes the
// program.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};
void run_steps(std::vector<Step> steps, int timeout_ms) {
    auto* timer = new QTimer;
    auto pending = std::make_shared<std::vector<Step>>(std::move(steps));
    auto deadline = std::make_shared<QDeadlineTimer>(timeout_ms);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (QApplication::activeModalWidget()) return; // a dialog of this step is still open
        if (pending->empty() || deadline->hasExpired()) {
            if (!pending->empty()) ADD_FAILURE() << pending->size() << " steps never became ready";
            timer->stop();
            timer->deleteLater();
            if (QMainWindow* m = main_window()) m->close();
            return;
        }
        if (!pending->front().ready()) return;
        Step step = pending->front();
        pending->erase(pending->begin());
        step.act();
    });
    timer->start(20);
}

// A word's box in points, from pdftotext -bbox.
struct Box {
    double x = -1, y = -1;
};
Box word_box(const QString& boxes, const QString& word) {
    QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1<")
                              .arg(QRegularExpression::escape(word)));
    QRegularExpressionMatch m = re.match(boxes);
    return m.hasMatch() ? Box{m.captured(1).toDouble(), m.captured(2).toDouble()} : Box{};
}

constexpr double kPointsPerMm = 72.0 / 25.4;

// Whether text holds the words in this order; the first missing one is named.
testing::AssertionResult in_order(const QString& text, const QStringList& words) {
    qsizetype at = 0;
    for (const QString& w : words) {
        const qsizetype found = text.indexOf(w, at);
        if (found < 0) return testing::AssertionFailure() << "not in order: " << w.toStdString() << "\n" << text.toStdString();
        at = found + w.size();
    }
    return testing::AssertionSuccess();
}

// What the channel status display's hardcopy shows, in order.
const QStringList kHardcopyWords = {
    QStringLiteral("OXA KIV-1 Audio Analyser - Channel Status Display"), QStringLiteral("Subframe 1"),
    QStringLiteral("Subframe 2"), QStringLiteral("44100.8 Hz"), QStringLiteral("Comment:")};

// File | Print, the print dialog answered with Print to pdf, on the sheet given or the default one.
void print_to(const QString& pdf, std::optional<QPageSize> sheet = std::nullopt) {
    qtp::set_print_file(pdf);
    qtp::set_print_page_size(sheet);
    qttest::when_modal<QPrintDialog>([](QPrintDialog* d) { d->accept(); }, 30000);
    user::post_message(program.hKIVWnd, WM_COMMAND, IDM_PRINT, 0);
}

// The About box the program shows when it starts, answered with OK.
void close_the_about_box() {
    qttest::when_modal<QDialog>([](QDialog* d) {
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("OK")) b->click();
    }, 30000);
}

TEST(Kiv1AppPrint, StatisticsReportAndChannelStatusHardcopyToPdf) {
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(fresh_windir(dir));
    // Margins left 25, top 20, right 10, bottom 10 mm; a 16-pixel serif printer font.
    {
        QFile ini(dir.filePath(QStringLiteral("KIV1.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\r\nPrintfont=-16,0,0,0,400,0,0,0,0,0,0,0,0,DejaVu Serif\r\nPrintpage=25,20,10,10\r\n");
    }
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    const QString hardcopy = dir.filePath(QStringLiteral("hardcopy.pdf"));
    const std::string recording = std::string(KIV_ANALYSER_DATA) + "/recording.erl";

    close_the_about_box();
    run_steps({
        // The file named at the start is open in the file viewer.
        {[] { return program.functsel == FUNC_FILEVIEWER && program.hKIVWnd; }, [&] { print_to(report); }},
        {[&] { return pdf_complete(report); },
         [] {
             program.DemoMode = 1; // the channel status display runs on demo data
             user::post_message(program.hKIVWnd, WM_COMMAND, IDM_CHSTATUS, 0);
         }},
        {[] { return program.functsel == FUNC_CHSTATUS && chstat.ChValue[0][14][0] != 0; }, [&] { print_to(hardcopy); }},
        {[&] { return pdf_complete(hardcopy); }, [] {}},
    }, 60000);
    WinMain(user::instance(), 0, recording.c_str(), SW_SHOWNORMAL);
    qtp::set_print_file(QString());
    ASSERT_TRUE(pdf_complete(report));
    ASSERT_TRUE(pdf_complete(hardcopy));

    // The report: labels and values in order, one page.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), report, QStringLiteral("-")});
    const QStringList want = {
        "OXA KIV-1 Audio Analyser - Error And Level Statistics",
        "Title:", "Line check", "Studio 2", "Source:", "CD player", "Filename:", "recording.erl",
        "Date And Time:", "05.03.96, 9:07", "Term:", "0:00:05", "Maximum Level Left:", "0.0dB",
        "Maximum Level Right:", "-0.1dB", "Overflows Left:", "1", "Overflows Right:", "1", "Incorrect Timesteps",
        "No Lock Error:", "1", "Bi-Phase Coding Error:", "1", "Parity Error:", "1", "CRC Error:", "1",
        "Validity Bit High:", "1", "Comment:", "Left feed noisy", "recheck cable", "Sign:", ".................",
    };
    ASSERT_TRUE(in_order(text, want));
    EXPECT_EQ(text.count(QChar('\f')), 1);
    // Text starts at the left and top margins.
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), report, QStringLiteral("-")});
    const Box first = word_box(boxes, QStringLiteral("OXA"));
    EXPECT_NEAR(first.x, 25 * kPointsPerMm, 1.5);
    EXPECT_NEAR(first.y, 20 * kPointsPerMm, 3.0);
    EXPECT_TRUE(run(QStringLiteral("pdffonts"), {report}).contains(QStringLiteral("DejaVuSerif")));

    // The hardcopy: the heading at the margins, the table's texts, the comment label below.
    const QString hc = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), hardcopy, QStringLiteral("-")});
    ASSERT_TRUE(in_order(hc, kHardcopyWords));
    const QString hboxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), hardcopy, QStringLiteral("-")});
    const Box heading = word_box(hboxes, QStringLiteral("OXA"));
    EXPECT_NEAR(heading.x, 25 * kPointsPerMm, 1.5);
    EXPECT_NEAR(heading.y, 20 * kPointsPerMm, 3.0);
    const Box comment = word_box(hboxes, QStringLiteral("Comment:"));
    EXPECT_NEAR(comment.x, 25 * kPointsPerMm, 1.5);
    EXPECT_GT(comment.y, word_box(hboxes, QStringLiteral("44100.8")).y);
}

// The channel status hardcopy on the largest sheets keeps its table: a sheet's pixels at the
// printer's full resolution no longer fit the drawing's coordinates.
TEST(Kiv1AppPrint, ChannelStatusHardcopyOnA1AndA0) {
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(fresh_windir(dir));
    const QPageSize::PageSizeId sheets[] = {QPageSize::A1, QPageSize::A0};
    std::vector<QString> pdfs;
    for (QPageSize::PageSizeId id : sheets) pdfs.push_back(dir.filePath(QPageSize::name(id) + QStringLiteral(".pdf")));

    close_the_about_box();
    run_steps({
        {[] { return program.hKIVWnd != 0; },
         [] {
             program.DemoMode = 1;
             user::post_message(program.hKIVWnd, WM_COMMAND, IDM_CHSTATUS, 0);
         }},
        {[] { return program.functsel == FUNC_CHSTATUS && chstat.ChValue[0][14][0] != 0; },
         [&] { print_to(pdfs[0], QPageSize(sheets[0])); }},
        {[&] { return pdf_complete(pdfs[0]); }, [&] { print_to(pdfs[1], QPageSize(sheets[1])); }},
        {[&] { return pdf_complete(pdfs[1]); }, [] {}},
    }, 60000);
    WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
    qtp::set_print_file(QString());
    qtp::set_print_page_size(std::nullopt);
    for (const QString& pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        ASSERT_TRUE(pdf_complete(pdf));
        const QString hc = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(in_order(hc, kHardcopyWords));
    }
}

} // namespace
