// The channel status table: its shaded grid, the header and the cell texts of the display model,
// on the window or on a printer page.
#include "base/settings.h"
#include "chstatus/chstatus.h"
#include "chstatus/chstatus_display.h"
#include "platform/user.h"

#include <cstring>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

void line(gdi::HDC hDC, int x1, int y1, int x2, int y2) {
    gdi::move_to(hDC, int16_t(x1), int16_t(y1));
    gdi::line_to(hDC, int16_t(x2), int16_t(y2));
}

// A 3-D edge one pixel inside the black lines around l, t, r, b: `lit` along the top and left,
// `dark` along the bottom and right (raised: white and shadow; sunken: the other way round).
void shade(gdi::HDC hDC, int l, int t, int r, int b, gdi::HPEN lit, gdi::HPEN dark) {
    if (r - l < 3 || b - t < 3) return; // no inside left between the lines
    gdi::select_object(hDC, lit);
    line(hDC, l + 1, b - 2, l + 1, t + 1);
    line(hDC, l + 1, t + 1, r - 1, t + 1);
    gdi::select_object(hDC, dark);
    line(hDC, l + 1, b - 1, r - 1, b - 1);
    line(hDC, r - 1, b - 1, r - 1, t);
}

} // namespace

void ChStatus_CellText(gdi::HDC hDC, const ChStatusLayout& g, int x, int y, int clip_left, int clip_right,
                       const char* text, size_t max) {
    const RECT box{int16_t(clip_left), int16_t(y + g.lh / 4), int16_t(clip_right), int16_t(y + 5 * g.lh / 4)};
    gdi::ext_text_out(hDC, int16_t(x), int16_t(y + g.lh / 4), gdi::ETO_OPAQUE | gdi::ETO_CLIPPED, &box, text,
                      int(strnlen(text, max)));
}

namespace {

void cell_text(gdi::HDC hDC, int x, int y, int clip_left, int clip_right, const char* text, size_t max) {
    ChStatus_CellText(hDC, chdisp, x, y, clip_left, clip_right, text, max);
}

} // namespace

void Grid_ChStatus(gdi::HDC hDC, int16_t rows) { ChStatus_Grid(hDC, chdisp, chdisp.top, rows, false); }

void ChStatus_Grid(gdi::HDC hDC, const ChStatusLayout& g, int top, int16_t rows, bool full_separator) {
    if (rows < 1) return;
    const int x0 = ChStatus_ColumnX(g, 0), x1 = ChStatus_ColumnX(g, 1), x2 = ChStatus_ColumnX(g, 2),
              x3 = ChStatus_ColumnX(g, 3);
    // Row edge k of this grid.
    auto row_y = [&](int k) { return top + 9 * k * g.lh / 6; };
    const int bottom = row_y(rows);

    gdi::HPEN white = gdi::create_pen(gdi::PS_SOLID, 1, kWhite);
    gdi::HPEN shadow = gdi::create_pen(gdi::PS_SOLID, 1, gdi::get_sys_color(COLOR_BTNSHADOW));
    gdi::HPEN black = gdi::create_pen(gdi::PS_SOLID, 1, kBlack);
    gdi::HGDIOBJ old = gdi::select_object(hDC, black);

    // The header row raised across all columns; in every data row the label cell raised and the
    // value area of both subframes sunken.
    shade(hDC, x0, top, x3, row_y(1), white, shadow);
    for (int k = 1; k < rows; ++k) {
        const int t = row_y(k), b = row_y(k + 1);
        shade(hDC, x0, t, x1, b, white, shadow);
        shade(hDC, x1, t, x3, b, shadow, white);
    }

    gdi::select_object(hDC, black);
    // Outer frame, closed so that every corner is drawn.
    gdi::move_to(hDC, int16_t(x0), int16_t(top));
    gdi::line_to(hDC, int16_t(x3), int16_t(top));
    gdi::line_to(hDC, int16_t(x3), int16_t(bottom));
    gdi::line_to(hDC, int16_t(x0), int16_t(bottom));
    gdi::line_to(hDC, int16_t(x0), int16_t(top));
    line(hDC, x1, top, x1, bottom);
    // In the display the last row, the measured sample frequency, spans both subframe columns.
    line(hDC, x2, top, x2, full_separator ? bottom : row_y(rows - 1));
    for (int k = 1; k < rows; ++k) line(hDC, x0, row_y(k), x3, row_y(k));

    gdi::select_object(hDC, old);
    gdi::delete_object(white);
    gdi::delete_object(shadow);
    gdi::delete_object(black);
}

void Table_ChStatus(gdi::HDC hDC, uint16_t printer) {
    if (!hDC) return;
    const ChStatusLayout& g = chdisp;
    if (!printer) {
        gdi::set_bk_color(hDC, gdi::get_sys_color(COLOR_BTNFACE));
        gdi::set_map_mode(hDC, gdi::MM_TEXT);
        gdi::set_viewport_org(hDC, g.orgx, g.orgy);
    }
    gdi::set_text_align(hDC, gdi::TA_LEFT | gdi::TA_TOP);
    gdi::HFONT font = gdi::create_font_indirect(&settings.lf);
    gdi::HGDIOBJ old_font = gdi::select_object(hDC, font ? font : gdi::get_stock_object(gdi::SYSTEM_FONT));

    Grid_ChStatus(hDC, CH_GRID_ROWS);

    const int x[4] = {ChStatus_ColumnX(g, 0), ChStatus_ColumnX(g, 1), ChStatus_ColumnX(g, 2),
                      ChStatus_ColumnX(g, 3)};
    const int m = g.m;
    const COLORREF shadow = gdi::get_sys_color(COLOR_BTNSHADOW);

    gdi::set_text_color(hDC, kBlack);
    for (int i = 0; i < CH_ROWS; ++i)
        cell_text(hDC, x[0] + 2 * m, ChStatus_RowY(g, i + 1), x[0] + m, x[1] - m, chstat.ChLabel[i], CH_LABEL_LEN);

    static const char* const header[2] = {"Subframe 1", "Subframe 2"};
    for (int j = 0; j < 2; ++j)
        gdi::text_out(hDC, int16_t(x[j + 1] + 2 * m), int16_t(g.top + g.lh / 4), header[j],
                      int(std::strlen(header[j])));

    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < CH_ROWS; ++i) {
            if (j == 1 && i == CH_ROWS - 1) continue; // the measured frequency is subframe 1's alone
            // Origin, destination, sample number and time of day: greyed when marked unreliable.
            const bool grey = i >= 10 && i <= 13 && chstat.ChReliable[j][i - 10] == 0;
            gdi::set_text_color(hDC, grey ? shadow : kBlack);
            cell_text(hDC, x[j + 1] + 2 * m, ChStatus_RowY(g, i + 1), x[j + 1] + m, x[j + 2] - m,
                      chstat.ChValue[j][i], CH_VALUE_LEN);
        }

    gdi::set_text_color(hDC, kBlack);
    gdi::select_object(hDC, old_font);
    if (font) gdi::delete_object(font);
}
