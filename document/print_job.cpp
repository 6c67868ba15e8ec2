// The print dialog, the document and its pages, the page set-up and the printer font.
#include "document/print_job.h"

#include "base/program.h"
#include "base/settings.h"
#include "platform/commdlg.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <cstring>

namespace {

void Print_Failed(HWND hWnd) {
    user::message_beep(MB_ICONEXCLAMATION);
    user::message_box(hWnd, "The document could not be printed.", kProgramCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The printer's queue took the document and its device failed afterwards.
void Queued_Print_Failed(const char*) { Print_Failed(program.hKIVWnd); }

// Text mapping with the origin at the margins' corner; the printer font selected.
PrintSheet Set_Up_Page(gdi::HDC hDC) {
    PrintSheet sheet;
    sheet.page = Print_Page(gdi::get_device_caps(hDC, gdi::PHYSICALWIDTH), gdi::get_device_caps(hDC, gdi::PHYSICALHEIGHT),
                            gdi::get_device_caps(hDC, gdi::LOGPIXELSX), gdi::get_device_caps(hDC, gdi::LOGPIXELSY),
                            settings.Printpage);
    gdi::set_map_mode(hDC, gdi::MM_TEXT);
    gdi::set_viewport_org(hDC, sheet.page.origin.x, sheet.page.origin.y);
    gdi::set_bk_mode(hDC, gdi::TRANSPARENT);
    gdi::set_text_align(hDC, gdi::TA_LEFT | gdi::TA_TOP);
    Print_SelectFont(hDC, sheet);
    return sheet;
}

} // namespace

void Print_SelectFont(gdi::HDC hDC, PrintSheet& sheet) {
    LOGFONT scaled = settings.Printfont;
    scaled.lfHeight = Print_FontHeight(scaled.lfHeight, sheet.page.dpiy);
    sheet.font = gdi::create_font_indirect(&scaled);
    gdi::select_object(hDC, sheet.font ? sheet.font : gdi::get_stock_object(gdi::SYSTEM_FONT));
    sheet.L = gdi::get_text_extent(hDC, "X", 1).cy;
}

void Print_ReleaseFont(gdi::HDC hDC, PrintSheet& sheet) {
    gdi::select_object(hDC, gdi::get_stock_object(gdi::SYSTEM_FONT));
    if (sheet.font) gdi::delete_object(sheet.font);
    sheet.font = nullptr;
}

int Print_TextRows(gdi::HDC hDC, const PrintSheet& sheet, int16_t x, int row, const char* text, size_t max) {
    const std::vector<std::string> rows = Print_Rows(text, max);
    for (const std::string& r : rows) {
        gdi::text_out(hDC, x, int16_t(row * sheet.L), r.c_str(), int(r.size()));
        ++row;
    }
    return int(rows.size());
}

void Print_Copies(HWND hWnd, const char* job_name, PrintPageFn draw) {
    commdlg::PRINTDLG pd;
    pd.hwndOwner = hWnd;
    pd.Flags = commdlg::PD_RETURNDC | commdlg::PD_NOPAGENUMS | commdlg::PD_NOSELECTION | commdlg::PD_HIDEPRINTTOFILE;
    if (!commdlg::print_dlg(&pd) || !pd.hDC) return;
    commdlg::set_print_failed_handler(Queued_Print_Failed);

    user::set_cursor(program.hHour);
    gdi::DOCINFO info;
    info.lpszDocName = job_name;
    bool printed = gdi::start_doc(pd.hDC, &info);
    for (int copy = 0; printed && copy < pd.nCopies; ++copy) {
        if (!gdi::start_page(pd.hDC)) {
            printed = false;
            break;
        }
        PrintSheet sheet = Set_Up_Page(pd.hDC);
        draw(pd.hDC, sheet);
        if (sheet.font) Print_ReleaseFont(pd.hDC, sheet);
        printed = gdi::end_page(pd.hDC);
    }
    printed = printed ? gdi::end_doc(pd.hDC) : (gdi::abort_doc(pd.hDC), false);
    gdi::delete_dc(pd.hDC);
    user::set_cursor(program.hArrow);
    // A printer that refuses the job (a PDF file that cannot be written, a queue that takes no
    // jobs) is not a silent success.
    if (!printed) Print_Failed(hWnd);
}
