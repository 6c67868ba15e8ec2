// The channel status display's operations: the paint, the decoding and drawing of received records
// and the demo tick.
#include "base/page_scroll.h"
#include "base/program.h"
#include "base/settings.h"
#include "chstatus/chbits_window.h"
#include "chstatus/chstatus.h"
#include "chstatus/chstatus_display.h"
#include "chstatus/chstatus_record.h"
#include "link/link.h"
#include "link/no_data.h"
#include "platform/user.h"

#include <cstring>

void Paint_ChStatus(HWND hWnd) {
    user::invalidate_rect(hWnd, nullptr, true);
    gdi::PAINTSTRUCT ps;
    gdi::HDC hDC = gdi::begin_paint(hWnd, &ps);
    if (!hDC) return;
    gdi::set_bk_color(hDC, gdi::get_sys_color(COLOR_BTNFACE));
    gdi::set_map_mode(hDC, gdi::MM_TEXT);
    gdi::set_text_color(hDC, RGB(0, 0, 0));
    gdi::HFONT font = gdi::create_font_indirect(&settings.lf);
    gdi::HGDIOBJ old_font = gdi::select_object(hDC, font ? font : gdi::get_stock_object(gdi::SYSTEM_FONT));

    const RECT client = user::get_client_rect(hWnd);
    const int lh = gdi::get_text_extent(hDC, "X", 1).cy;
    const int width = gdi::get_text_extent(hDC, kChWidthSample, int(std::strlen(kChWidthSample))).cx;
    chdisp = ChStatus_Layout(client.right - client.left, client.bottom - client.top, lh, width, page_scroll);

    user::show_scroll_bar(hWnd, SB_HORZ, chdisp.hbar);
    if (chdisp.hbar) user::set_scroll_pos(hWnd, SB_HORZ, page_scroll.hpos, true);
    user::show_scroll_bar(hWnd, SB_VERT, chdisp.vbar);
    if (chdisp.vbar) user::set_scroll_pos(hWnd, SB_VERT, page_scroll.vpos, true);

    gdi::set_viewport_org(hDC, chdisp.orgx, chdisp.orgy);
    Grid_ChStatus(hDC, CH_GRID_ROWS);

    gdi::select_object(hDC, old_font);
    if (font) gdi::delete_object(font);
    gdi::end_paint(hWnd, &ps);
}

// A record's blocks into the display model, then the value cells redrawn.
void Decode_ChStatus(gdi::HDC hDC, const uint8_t* block1, const uint8_t* block2, const uint8_t* alt1,
                     const uint8_t* alt2, uint32_t count, uint8_t status) {
    chstat = ChStatus_Decode(block1, block2, alt1, alt2, count, status, settings.IgnErr);
    Table_ChStatus(hDC, 0);
}

void ChStatus_Feed(HWND hWnd, const uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        ChStatusRecord rec;
        if (!ChStatus_RecByte(chrec, bytes[i], &rec)) continue;
        Record_Accepted();
        ChBits_FromDisplay(rec.blocks[0], rec.blocks[1], rec.count);
        gdi::HDC hDC = gdi::get_dc(hWnd);
        if (!hDC) continue; // nowhere to draw: the record is not shown
        Decode_ChStatus(hDC, rec.blocks[0], rec.blocks[1], rec.alts[0], rec.alts[1], rec.count, rec.Error);
        gdi::release_dc(hWnd, hDC);
    }
}

void Demo_ChStatus(HWND hWnd) {
    // A consumer CD source: category byte 0x01, everything else 0.
    uint8_t block[CH_BLOCK] = {};
    block[1] = 0x01;
    const uint8_t alt[CH_BLOCK] = {};
    ChBits_FromDisplay(block, block, 3715125);
    gdi::HDC hDC = gdi::get_dc(hWnd);
    if (!hDC) return;
    Decode_ChStatus(hDC, block, block, alt, alt, 3715125, CHS_OK);
    gdi::release_dc(hWnd, hDC);
}
