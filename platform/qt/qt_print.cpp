// Printing on Qt: the system's print dialog (the machine's CUPS printers, and "Print to File
// (PDF)" on every machine) returning a context whose target is a QPrinter page, drawn with the
// same GDI pixel rules as the window.
#include "platform/commdlg.h"
#include "platform/core/gdi_state.h"
#include "platform/qt/qt_draw_target.h"
#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_print.h"
#include "platform/qt/qt_print_queue.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace qtp {
namespace {

QString g_print_file;
std::optional<QPageSize> g_page_size;
// The printer and the PDF file chosen last: the next print dialog of the run starts on them.
QString g_last_printer, g_last_file;

// One document on one printer. The whole sheet is the device, so that device (0, 0) is the
// paper's corner and margins measured from it land where they are meant to.
class PrinterTarget : public QtTarget, public gdi::PrintTarget {
public:
    explicit PrinterTarget(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
    ~PrinterTarget() override {
        if (painter_.isActive()) abort_doc();
    }

    int device_caps(int index) override {
        switch (index) {
        case gdi::HORZRES: return printer_->width();
        case gdi::VERTRES: return printer_->height();
        case gdi::PHYSICALWIDTH: return qRound(printer_->paperRect(QPrinter::DevicePixel).width());
        case gdi::PHYSICALHEIGHT: return qRound(printer_->paperRect(QPrinter::DevicePixel).height());
        case gdi::LOGPIXELSX:
        case gdi::LOGPIXELSY: return printer_->resolution();
        default: return QtTarget::device_caps(index);
        }
    }

    bool start_doc(const char* name) override {
        if (painter_.isActive()) return false;
        printer_->setDocName(from_ansi(name));
        first_page_ = true;
        return painter_.begin(printer_.get());
    }
    bool start_page() override {
        if (!painter_.isActive() || in_page_) return false;
        // The first page comes with the document.
        if (!first_page_ && !printer_->newPage()) return false;
        first_page_ = false;
        in_page_ = true;
        return true;
    }
    bool end_page() override {
        if (!in_page_) return false;
        in_page_ = false;
        return true;
    }
    bool end_doc() override {
        if (!painter_.isActive()) return false;
        in_page_ = false;
        // A document for a printer goes into its queue, which may refuse it: the job it became
        // is looked up, and watched until it ends.
        const QString queue = printer_->outputFileName().isEmpty() ? printer_->printerName() : QString();
        const int before = queue.isEmpty() ? 0 : newest_print_job();
        if (!painter_.end()) return false;
        if (queue.isEmpty()) return true;
        QString reason;
        const int job = print_job_after(queue, printer_->docName(), before, &reason);
        if (job == 0) {
            std::fprintf(stderr, "KIV1APP: printer %s refused the document \"%s\": %s\n",
                         queue.toLocal8Bit().constData(), printer_->docName().toLocal8Bit().constData(),
                         reason.toLocal8Bit().constData());
            return false;
        }
        follow_print_job(queue, printer_->docName(), job);
        return true;
    }
    bool abort_doc() override {
        if (!painter_.isActive()) return false;
        printer_->abort();
        painter_.end();
        in_page_ = false;
        return true;
    }

protected:
    QPainter* begin() override {
        if (!in_page_ || !painter_.isActive()) return nullptr;
        painter_.save();
        return &painter_;
    }
    void end(QPainter* painter) override { painter->restore(); }
    int dpi() override { return printer_->resolution(); }
    QPaintDevice* metrics_device() override { return printer_.get(); }

private:
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    bool first_page_ = true, in_page_ = false;
};

} // namespace

void set_print_file(const QString& path) { g_print_file = path; }
void set_print_page_size(const std::optional<QPageSize>& size) { g_page_size = size; }

namespace {

// The document is drawn in 16-bit coordinates: a sheet longer than 32767 pixels at the printer's
// resolution (A1 and A0 at 1200 dpi) is printed at half of it, or less, until it fits.
int resolution_for_sheet(const QSizeF& inches, int dpi) {
    const double longest = std::max(inches.width(), inches.height());
    while (dpi > 75 && longest * dpi > 32767.0) dpi /= 2;
    return dpi;
}

// Only what the program prints is offered: every page of the document, as many copies as asked.
// A page range or a set of odd or even pages would drop copies, which are pages of one document
// here. Qt shows these choices again when the dialog opens and when the printer changes.
void hide_page_choices(QPrintDialog& dialog) {
    auto hide = [&dialog] {
        if (auto* range = dialog.findChild<QGroupBox*>(QStringLiteral("gbPrintRange"))) range->hide();
    };
    for (auto* printers : dialog.findChildren<QComboBox*>(QStringLiteral("printers")))
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, hide, Qt::QueuedConnection);
    QTimer::singleShot(0, &dialog, hide);
    hide();
}

} // namespace

} // namespace qtp

namespace commdlg {

bool print_dlg(PRINTDLG* pd) {
    if (!pd || !QApplication::instance()) return false;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);
    if (!qtp::g_print_file.isEmpty()) {
        printer->setOutputFileName(qtp::g_print_file);
    } else if (!qtp::g_last_file.isEmpty()) {
        printer->setOutputFileName(qtp::g_last_file);
    } else if (!qtp::g_last_printer.isEmpty()) {
        printer->setPrinterName(qtp::g_last_printer);
    } else if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Without a printer the PDF file is the choice the dialog starts on.
        printer->setOutputFileName(QDir::home().filePath(QStringLiteral("KIV1.pdf")));
    }
    if (!printer->outputFileName().isEmpty()) printer->setOutputFormat(QPrinter::PdfFormat);
    if (qtp::g_page_size) printer->setPageSize(*qtp::g_page_size);

    QPrintDialog dialog(printer.get(), qtp::top_widget(pd->hwndOwner));
    dialog.setWindowTitle(QStringLiteral("Print"));
    // The PDF file is one of the printers here, so it is offered whatever PD_HIDEPRINTTOFILE says.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, !(pd->Flags & PD_NOSELECTION));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, !(pd->Flags & PD_NOPAGENUMS));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    qtp::hide_page_choices(dialog);
    {
        qtp::ArrowDuringModal arrow;
        if (dialog.exec() != QDialog::Accepted) return false;
    }

    qtp::g_last_file = printer->outputFileName();
    qtp::g_last_printer = qtp::g_last_file.isEmpty() ? printer->printerName() : QString();
    // The caller prints each copy itself, as a page of one document that holds them all.
    pd->nCopies = uint16_t(std::clamp(printer->copyCount(), 1, 9999));
    printer->setCopyCount(1);
    printer->setPrintRange(QPrinter::AllPages);
    printer->setResolution(qtp::resolution_for_sheet(printer->pageLayout().fullRect(QPageLayout::Inch).size(),
                                                     printer->resolution()));
    pd->hDC = nullptr;
    if (pd->Flags & PD_RETURNDC) {
        auto* target = new qtp::PrinterTarget(std::move(printer));
        pd->hDC = gdi::core::make_dc(target);
        if (!pd->hDC) delete target;
    }
    return true;
}

} // namespace commdlg
