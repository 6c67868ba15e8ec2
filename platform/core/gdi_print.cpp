// The document and page calls of printer contexts, and their deletion with the printer.
#include "platform/core/gdi_state.h"

namespace gdi {
namespace {

// Each call looks up the context's target and casts it to PrintTarget, and a null target or one of
// another kind makes the call return false without effect. The target decides whether its current
// state allows the step.
PrintTarget* printer_of(HDC hdc) { return dynamic_cast<PrintTarget*>(core::target_of(hdc)); }

} // namespace

bool start_doc(HDC hdc, const DOCINFO* info) {
    PrintTarget* p = printer_of(hdc);
    return p && p->start_doc(info && info->lpszDocName ? info->lpszDocName : "");
}

bool start_page(HDC hdc) {
    PrintTarget* p = printer_of(hdc);
    return p && p->start_page();
}

bool end_page(HDC hdc) {
    PrintTarget* p = printer_of(hdc);
    return p && p->end_page();
}

bool end_doc(HDC hdc) {
    PrintTarget* p = printer_of(hdc);
    return p && p->end_doc();
}

bool abort_doc(HDC hdc) {
    PrintTarget* p = printer_of(hdc);
    return p && p->abort_doc();
}

bool delete_dc(HDC hdc) {
    PrintTarget* p = printer_of(hdc);
    if (!p) return false;
    // The context is freed before the target it draws on, which was looked up while hdc was still
    // valid.
    core::free_dc(hdc);
    delete p;
    return true;
}

} // namespace gdi
