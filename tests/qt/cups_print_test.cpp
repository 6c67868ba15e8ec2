// Printing into real print queues: a queue that takes the document, one that refuses it and one
// whose device aborts it; and the print dialog offering only what the program prints.
#include "platform/commdlg.h"
#include "platform/qt/qt_print.h"
#include "private_cups.h"
#include "qt_test_util.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPrintDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_failed;
void note_failure(const char* document) { g_failed.emplace_back(document); }

class CupsPrint : public testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!cups.start(&why)) GTEST_SKIP() << "no private print system: " << why.toStdString();
        qtp::set_print_file(QString());
        g_failed.clear();
        commdlg::set_print_failed_handler(note_failure);
    }
    void TearDown() override { commdlg::set_print_failed_handler(nullptr); }

    // The print dialog with the queue chosen in it; check looks at the dialog before Print.
    gdi::HDC choose(const char* queue, std::function<void(QPrintDialog*)> check = {}) {
        qttest::when_modal<QPrintDialog>([=](QPrintDialog* d) {
            for (auto* printers : d->findChildren<QComboBox*>(QStringLiteral("printers")))
                printers->setCurrentIndex(printers->findText(QString::fromUtf8(queue)));
            QCoreApplication::processEvents();
            if (check) check(d);
            d->accept();
        }, 20000);
        commdlg::PRINTDLG pd;
        pd.Flags = commdlg::PD_RETURNDC | commdlg::PD_NOPAGENUMS | commdlg::PD_NOSELECTION;
        if (!commdlg::print_dlg(&pd)) return nullptr;
        return pd.hDC;
    }

    PrivateCups cups;
};

TEST_F(CupsPrint, EachQueueSaysWhatBecameOfTheDocument) {
    struct Case {
        const char* queue;
        bool taken;       // end_doc reports the document as printed
        bool fails_later; // the failure handler hears of it after that
    } cases[] = {
        {"kivaccept", true, false},
        {"kivreject", false, false},
        {"kivabort", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        g_failed.clear();
        gdi::HDC dc = choose(c.queue);
        ASSERT_NE(dc, nullptr);
        gdi::DOCINFO info{"Queue test"};
        ASSERT_TRUE(gdi::start_doc(dc, &info));
        ASSERT_TRUE(gdi::start_page(dc));
        gdi::text_out(dc, 300, 300, "Queued", 6);
        ASSERT_TRUE(gdi::end_page(dc));
        EXPECT_EQ(gdi::end_doc(dc), c.taken);
        ASSERT_TRUE(gdi::delete_dc(dc));
        if (c.fails_later) {
            EXPECT_TRUE(QTest::qWaitFor([] { return !g_failed.empty(); }, 30000));
            EXPECT_EQ(g_failed, std::vector<std::string>{"Queue test"});
        } else if (c.taken) {
            // The job runs to its end on the queue and nothing is reported.
            cups_job_t* jobs = nullptr;
            int newest = 0;
            const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, c.queue, 1, CUPS_WHICHJOBS_ALL);
            for (int i = 0; i < n; ++i) newest = std::max(newest, jobs[i].id);
            cupsFreeJobs(n, jobs);
            ASSERT_GT(newest, 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return PrivateCups::job_state(newest) == IPP_JSTATE_COMPLETED; }, 30000));
            QTest::qWait(600); // the watcher's next looks find it ended
            EXPECT_TRUE(g_failed.empty());
        }
    }
}

TEST_F(CupsPrint, DialogOffersNoPageRangeOrPageSet) {
    bool range_hidden = false;
    gdi::HDC dc = choose("kivaccept", [&](QPrintDialog* d) {
        QTest::qWait(100);
        auto* range = d->findChild<QGroupBox*>(QStringLiteral("gbPrintRange"));
        range_hidden = range && range->isHidden();
    });
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(range_hidden) << "the dialog offers page ranges or a page set, which would drop copies";
    gdi::delete_dc(dc);
}

} // namespace
