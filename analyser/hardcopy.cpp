// The Print command: the statistics report, or the hardcopy of the channel status tables: a
// heading, the function's screen page mapped across the paper between the margins, and the
// function's comment below it.
#include "analyser/print_job.h"
#include "analyser/printing.h"
#include "base/program.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chstatus_display.h"
#include "resources/kiv1_ids.h"

#include <cstdio>
#include <cstring>

namespace {

// The table a function prints and the page it was laid out on at the last paint.
struct HardcopyTable {
    RECT page;
    void (*draw)(gdi::HDC hDC, uint16_t printer) = nullptr;
};

HardcopyTable table_of_function() {
    switch (Current_Facts().print) {
    case PRINT_CHSTATUS: return {ChStatus_PageRect(chdisp), Table_ChStatus};
    case PRINT_MODIFIER: return {ChStatus_PageRect(cmdisp), Table_ChModify};
    default: return {};
    }
}

void hardcopy_page(gdi::HDC hDC, PrintSheet& sheet) {
    char name[32] = {};
    FunctName(name);
    char heading[64];
    std::snprintf(heading, sizeof heading, "OXA KIV-1 Audio Analyser - %s", name);
    gdi::text_out(hDC, 0, 0, heading, int(std::strlen(heading)));
    Print_ReleaseFont(hDC, sheet);

    const PrintPage& page = sheet.page;
    const HardcopyTable table = table_of_function();
    const HardcopyMapping map = Hardcopy_Mapping(page, table.page, sheet.L);
    int16_t below = int16_t(page.origin.y + 2 * sheet.L); // where the comment follows without a picture
    if (table.draw && map.fits) {
        gdi::set_map_mode(hDC, gdi::MM_ISOTROPIC);
        gdi::set_window_ext(hDC, map.window.cx, map.window.cy);
        gdi::set_viewport_ext(hDC, map.viewport.cx, map.viewport.cy);
        // The isotropic scale is the vertical one: the page's left edge goes to the left margin
        // at that scale.
        const SIZE scaled = gdi::get_viewport_ext(hDC);
        gdi::set_viewport_org(hDC, Hardcopy_OriginX(page, table.page, scaled.cx), map.origin_y);
        table.draw(hDC, 1);
        below = map.Vy;
    }

    gdi::set_map_mode(hDC, gdi::MM_TEXT);
    gdi::set_viewport_org(hDC, page.origin.x, int16_t(below + sheet.L));
    Print_SelectFont(hDC, sheet);
    gdi::set_bk_mode(hDC, gdi::TRANSPARENT);
    gdi::set_text_align(hDC, gdi::TA_LEFT | gdi::TA_TOP);
    gdi::set_text_color(hDC, RGB(0, 0, 0));
    static const char kComment[] = "Comment:";
    gdi::text_out(hDC, 0, 0, kComment, int(sizeof kComment - 1));
    const int16_t x = int16_t(gdi::get_text_extent(hDC, kComment, int(sizeof kComment - 1)).cx + sheet.L);
    const uint16_t slot = Current_Facts().comment;
    const char* comment = slot < kFunctionCount ? program.Comments[slot] : "";
    Print_TextRows(hDC, sheet, x, 0, comment, sizeof program.Comments[0]);
}

} // namespace

void Hardcopy(HWND hWnd) {
    if (Current_Facts().print == PRINT_STATISTICS) {
        Print_Statistics(hWnd);
        return;
    }
    Print_Copies(hWnd, "KIV1 Hardcopy", hardcopy_page);
}
