// Following a printed document into the machine's print system (CUPS): Qt hands the document to
// the queue and says nothing of what the queue did with it, so the job is looked up by its
// number and title and watched until it ends.
#include "platform/qt/qt_print_queue.h"
#include "platform/commdlg.h"

#include <QTimer>

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace qtp {
namespace {

commdlg::PrintFailedHandler g_failed = nullptr;

// How often a job is looked at, and for how long at most: a long document on a slow printer may
// take many minutes, after which it is left to the queue.
constexpr int kFollowIntervalMs = 250;
constexpr int kFollowLimitMs = 30 * 60 * 1000;

struct Jobs {
    cups_job_t* list = nullptr;
    int count = 0;
    Jobs(const char* printer, int which) { count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, printer, 1, which); }
    ~Jobs() { cupsFreeJobs(count, list); }
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;
};

// What the printer says of itself: whether it takes jobs, whether it has stopped, and its message.
struct PrinterState {
    bool accepting = true, stopped = false;
    QString message;
};
PrinterState printer_state(const QString& printer) {
    PrinterState st;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    if (!dest) return st;
    if (const char* v = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options))
        st.accepting = QByteArray(v) != "false";
    if (const char* v = cupsGetOption("printer-state", dest->num_options, dest->options))
        st.stopped = QByteArray(v).toInt() == IPP_PSTATE_STOPPED;
    if (const char* v = cupsGetOption("printer-state-message", dest->num_options, dest->options))
        st.message = QString::fromUtf8(v);
    cupsFreeDests(1, dest);
    return st;
}

void report_failure(const QString& printer, const QString& title, const QString& why) {
    std::fprintf(stderr, "KIV1APP: printer %s: the document \"%s\" failed: %s\n", printer.toLocal8Bit().constData(),
                 title.toLocal8Bit().constData(), why.toLocal8Bit().constData());
    if (g_failed) g_failed(title.toLocal8Bit().constData());
}

} // namespace

int newest_print_job() {
    Jobs jobs(nullptr, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < jobs.count; ++i) newest = std::max(newest, jobs.list[i].id);
    return newest;
}

int print_job_after(const QString& printer, const QString& title, int before, QString* reason) {
    const QByteArray name = printer.toUtf8(), wanted = title.toUtf8();
    Jobs jobs(name.constData(), CUPS_WHICHJOBS_ALL);
    int job = 0;
    for (int i = 0; i < jobs.count; ++i)
        if (jobs.list[i].id > before && jobs.list[i].id > job && wanted == jobs.list[i].title) job = jobs.list[i].id;
    if (job == 0 && reason) {
        const PrinterState st = printer_state(printer);
        *reason = !st.accepting ? QStringLiteral("the queue is not accepting jobs")
                                : QString::fromUtf8(cupsLastErrorString());
        if (!st.message.isEmpty()) *reason += QStringLiteral(" (") + st.message + QStringLiteral(")");
    }
    return job;
}

void follow_print_job(const QString& printer, const QString& title, int job) {
    auto* timer = new QTimer;
    timer->setInterval(kFollowIntervalMs);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        *waited += kFollowIntervalMs;
        const QByteArray name = printer.toUtf8();
        Jobs jobs(name.constData(), CUPS_WHICHJOBS_ALL);
        ipp_jstate_t state = IPP_JSTATE_COMPLETED; // a job the queue no longer lists has ended
        for (int i = 0; i < jobs.count; ++i)
            if (jobs.list[i].id == job) state = jobs.list[i].state;
        bool done = state >= IPP_JSTATE_CANCELED || *waited >= kFollowLimitMs;
        if (state == IPP_JSTATE_ABORTED) {
            const PrinterState st = printer_state(printer);
            report_failure(printer, title, st.message.isEmpty() ? QStringLiteral("aborted") : st.message);
        } else if (state <= IPP_JSTATE_STOPPED && printer_state(printer).stopped) {
            // The device failed and the printer stopped: the job waits for somebody to mend it.
            report_failure(printer, title, QStringLiteral("the printer stopped: ") + printer_state(printer).message);
            done = true;
        }
        if (done) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace qtp

namespace commdlg {

void set_print_failed_handler(PrintFailedHandler handler) { qtp::g_failed = handler; }

} // namespace commdlg
