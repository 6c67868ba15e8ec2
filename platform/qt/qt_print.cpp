// Printing on Qt: the system's print dialog (the machine's CUPS printers, and "Print to File
// (PDF)" on every machine) returning a context whose target is a QPrinter page, drawn with the
// same GDI pixel rules as the window.
#include "platform/commdlg.h"
#include "platform/core/gdi_state.h"
#include "platform/qt/qt_draw_target.h"
#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_print.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <memory>

namespace qtp {
namespace {

QString g_print_file;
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
        return painter_.end();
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

    QPrintDialog dialog(printer.get(), qtp::top_widget(pd->hwndOwner));
    dialog.setWindowTitle(QStringLiteral("Print"));
    // The PDF file is one of the printers here, so it is offered whatever PD_HIDEPRINTTOFILE says.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, !(pd->Flags & PD_NOSELECTION));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, !(pd->Flags & PD_NOPAGENUMS));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    {
        qtp::ArrowDuringModal arrow;
        if (dialog.exec() != QDialog::Accepted) return false;
    }

    qtp::g_last_file = printer->outputFileName();
    qtp::g_last_printer = qtp::g_last_file.isEmpty() ? printer->printerName() : QString();
    // The caller prints each copy itself.
    pd->nCopies = uint16_t(std::clamp(printer->copyCount(), 1, 9999));
    printer->setCopyCount(1);
    pd->hDC = nullptr;
    if (pd->Flags & PD_RETURNDC) {
        auto* target = new qtp::PrinterTarget(std::move(printer));
        pd->hDC = gdi::core::make_dc(target);
        if (!pd->hDC) delete target;
    }
    return true;
}

} // namespace commdlg
