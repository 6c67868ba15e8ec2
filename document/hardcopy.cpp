// The hardcopy of a function's tables: a heading, the function's screen page mapped across the
// paper between the margins, and the function's comment below it.
#include "document/print_job.h"
#include "document/printing.h"
#include "base/program.h"
#include "document/function_facts.h"

#include <cstdio>
#include <cstring>

namespace {

// The table of the hardcopy in progress (one at a time: printing is modal).
HardcopyTable g_table;

void hardcopy_page(gdi::HDC hDC, PrintSheet& sheet) {
    char name[32] = {};
    FunctName(name);
    char heading[64];
    std::snprintf(heading, sizeof heading, "OXA KIV-1 Audio Analyser - %s", name);
    gdi::text_out(hDC, 0, 0, heading, int(std::strlen(heading)));
    Print_ReleaseFont(hDC, sheet);

    const PrintPage& page = sheet.page;
    const RECT screen = g_table.page ? g_table.page() : RECT{};
    const HardcopyMapping map = Hardcopy_Mapping(page, screen, sheet.L);
    int16_t below = int16_t(page.origin.y + 2 * sheet.L); // where the comment follows without a picture
    if (g_table.draw && map.fits) {
        gdi::set_map_mode(hDC, gdi::MM_ISOTROPIC);
        gdi::set_window_ext(hDC, map.window.cx, map.window.cy);
        gdi::set_viewport_ext(hDC, map.viewport.cx, map.viewport.cy);
        // The isotropic scale is the vertical one: the page's left edge goes to the left margin
        // at that scale.
        const SIZE scaled = gdi::get_viewport_ext(hDC);
        gdi::set_viewport_org(hDC, Hardcopy_OriginX(page, screen, scaled.cx), map.origin_y);
        g_table.draw(hDC, 1);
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

void Print_Hardcopy(HWND hWnd, const HardcopyTable& table) {
    g_table = table;
    Print_Copies(hWnd, "KIV1 Hardcopy", hardcopy_page);
    g_table = HardcopyTable{};
}
