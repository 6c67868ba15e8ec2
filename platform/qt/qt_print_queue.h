// The machine's print queues (CUPS): which job a document became on a printer, and what became
// of it there. A queue that refuses a document, or a device that aborts it, is a failed print.
#pragma once

#include <QString>

namespace qtp {

// The highest job number the print system has given so far (0 when there is none or no server).
int newest_print_job();

// The job that the document just ended on printer became: the newest of ours with that title
// and a number above before; 0 when there is none, the queue having refused it (reason says why).
int print_job_after(const QString& printer, const QString& title, int before, QString* reason);

// Watches a job on the message thread until it ends; when its device aborts it, or the printer
// stops with it still waiting, the print failure handler (platform/commdlg.h) is told.
void follow_print_job(const QString& printer, const QString& title, int job);

} // namespace qtp
