// The printer behind the print dialog's contexts on Qt, and what tests may preset in the dialog.
#pragma once

#include <QPageSize>
#include <QString>

#include <optional>

namespace qtp {

// The print dialog then starts on "Print to File (PDF)" with this file (empty: the machine's
// default printer, or the PDF file when the machine has no printer).
void set_print_file(const QString& path);
// The sheet the print dialog starts on (none: the printer's default).
void set_print_page_size(const std::optional<QPageSize>& size);

} // namespace qtp
