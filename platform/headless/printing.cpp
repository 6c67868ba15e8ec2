// Headless printing: the print dialog answered from a script and a printer that records every
// document and page it is given.
#include "platform/commdlg.h"
#include "platform/headless/state.h"

#include <algorithm>

namespace headless {
namespace {

// Draws into the current page of its job; the primitives themselves are the recorder's.
class PrinterRecorder : public gdi::DrawTarget, public gdi::PrintTarget {
public:
    // Every drawing override goes through record(), so a primitive drawn outside a
    // start_page/end_page pair is silently dropped.
    void fill_rect(const RECT& r, COLORREF color) override { record([&] { page_.fill_rect(r, color); }); }
    void rectangle(const RECT& r, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) override {
        record([&] { page_.rectangle(r, pen, brush); });
    }
    void polygon(const POINT* points, int count, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) override {
        record([&] { page_.polygon(points, count, pen, brush); });
    }
    void line(POINT from, POINT to, const gdi::PenSpec& pen) override { record([&] { page_.line(from, to, pen); }); }
    void text(int16_t x, int16_t y, const char* text, int length, const LOGFONT& font, COLORREF color,
              const RECT* clip) override {
        record([&] { page_.text(x, y, text, length, font, color, clip); });
    }
    // Measuring bypasses record(): text can be laid out before the first page is open.
    gdi::TEXTMETRIC metrics(const LOGFONT& font) override { return page_.metrics(font); }
    SIZE extent(const LOGFONT& font, const char* text, int length) override { return page_.extent(font, text, length); }
    int device_caps(int index) override {
        switch (index) {
        case gdi::HORZRES:
        case gdi::PHYSICALWIDTH: return kPrinterWidth;
        case gdi::VERTRES:
        case gdi::PHYSICALHEIGHT: return kPrinterHeight;
        // Dots to millimetres in whole numbers: dots * 25.4 / dpi with both sides multiplied by
        // 10. For instance 2400 dots at 300 dpi give 609600 / 3000 = 203, rounded down.
        case gdi::HORZSIZE: return kPrinterWidth * 254 / (kPrinterDpi * 10);
        case gdi::VERTSIZE: return kPrinterHeight * 254 / (kPrinterDpi * 10);
        case gdi::LOGPIXELSX:
        case gdi::LOGPIXELSY: return kPrinterDpi;
        default: return 0;
        }
    }

    bool start_doc(const char* name) override {
        if (job_ >= 0 || refuse) return false; // one document per context at a time
        state().print_jobs.push_back(PrintJob{name, state().cursor});
        // The job is kept as an index, because a later push_back may move the elements of
        // print_jobs. With two jobs recorded before, the new one gets index 2.
        job_ = last_job_ = int(state().print_jobs.size()) - 1;
        return true;
    }
    bool start_page() override {
        if (job_ < 0 || in_page_) return false;
        in_page_ = true;
        // The recorder is reused for each page, so what the previous page left is cleared here;
        // end_page only copies the operations out.
        page_.ops.clear();
        return true;
    }
    bool end_page() override {
        if (job_ < 0 || !in_page_) return false;
        in_page_ = false;
        state().print_jobs[size_t(job_)].pages.push_back(page_.ops);
        return true;
    }
    bool end_doc() override { return finish(false); }
    bool abort_doc() override { return finish(true); }

    ~PrinterRecorder() override {
        // last_job_ outlives end_doc and abort_doc, so the job can still be marked when its
        // context goes away afterwards. After forget_job() it is -1 and nothing is marked.
        if (last_job_ >= 0 && size_t(last_job_) < state().print_jobs.size())
            state().print_jobs[size_t(last_job_)].context_deleted = true;
        // Leaving the list here is what lets the loop in reset_printing come to its end.
        std::erase(state().printers, this);
    }
    gdi::HDC dc = nullptr; // the context that owns this printer
    bool refuse = false;
    // reset() forgets the jobs before it deletes the contexts.
    void forget_job() { job_ = last_job_ = -1; }

private:
    template <class F> void record(F draw) {
        if (in_page_) draw();
    }
    // Common end of a document. A page still open is discarded: its operations never reach the
    // job. job_ returns to -1, so the context can start another document.
    bool finish(bool aborted) {
        if (job_ < 0) return false;
        PrintJob& job = state().print_jobs[size_t(job_)];
        (aborted ? job.aborted : job.ended) = true;
        in_page_ = false;
        job_ = -1;
        return true;
    }

    Recorder page_;
    int job_ = -1;      // the document in progress
    int last_job_ = -1; // the last document started here
    bool in_page_ = false;
};

} // namespace

void script_print_dialog(std::function<bool(PrintChoice&)> script) { state().print_scripts.push_back(std::move(script)); }
const std::vector<PrintDialogCall>& print_dialogs() { return state().print_dialogs; }
const std::vector<PrintJob>& print_jobs() { return state().print_jobs; }
int open_printer_contexts() { return int(state().printers.size()); }

void reset_printing() {
    State& s = state();
    s.print_scripts.clear();
    s.print_dialogs.clear();
    // Contexts a test left open are freed with their printers.
    while (!s.printers.empty()) {
        // The cast holds because print_dlg puts only PrinterRecorder objects into the list.
        auto* printer = static_cast<PrinterRecorder*>(s.printers.back());
        // Must come before delete_dc, or the destructor would mark the job as if the program
        // itself had deleted the context.
        printer->forget_job();
        if (!gdi::delete_dc(printer->dc)) s.printers.pop_back(); // never: the context is live
    }
    s.print_jobs.clear();
    s.print_failed = nullptr;
}

// Plays the spooler reporting a failure after the fact; false tells the test that no handler is
// installed.
bool fail_queued_print(const char* document) {
    if (!state().print_failed) return false;
    state().print_failed(document);
    return true;
}

} // namespace headless

using namespace headless;

namespace commdlg {

bool print_dlg(PRINTDLG* pd) {
    if (!pd) return false;
    State& s = state();
    // Recorded before the script is asked, so cancelled dialogs are counted too.
    s.print_dialogs.push_back({pd->hwndOwner, pd->Flags});
    if (s.print_scripts.empty()) return false; // Cancel
    // Taken off the queue before it runs, so a script that opens another print dialog gets the
    // next answer and not itself.
    auto script = std::move(s.print_scripts.front());
    s.print_scripts.pop_front();
    PrintChoice choice;
    if (!script || !script(choice)) return false;
    // A script that asks for 0 copies still yields 1.
    pd->nCopies = std::max<uint16_t>(1, choice.copies);
    pd->hDC = nullptr;
    // Without PD_RETURNDC the dialog succeeds with a null hDC and creates no printer.
    if (pd->Flags & PD_RETURNDC) {
        auto* printer = new PrinterRecorder;
        printer->refuse = choice.refuse_documents;
        printer->dc = pd->hDC = gdi::core::make_dc(printer);
        s.printers.push_back(printer);
    }
    return true;
}

void set_print_failed_handler(PrintFailedHandler handler) { state().print_failed = handler; }

} // namespace commdlg
