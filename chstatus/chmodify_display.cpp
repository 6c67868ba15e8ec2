// The modifier's tables: placement, grid, texts, and the dotted frame that follows the mouse over
// the output table.
#include "base/page_scroll.h"
#include "base/settings.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_display.h"
#include "platform/user.h"

#include <cstring>

// Draws the modifier's input and output tables into a window or onto a printer context, and moves
// a dotted frame to the output cell under the mouse. Paint_ChModify measures the font and stores
// the placement in cmdisp; drawing, hit testing and the frame all read it from there, so a paint
// has to come before they give useful results. The values come from InState and OutState through
// the model's text functions. chmodify.hirow and hicol remember where the frame stands, and they
// must match what is on the screen, since the next mouse move erases the frame at that place.
ChStatusLayout cmdisp;

void reset_chmodify_display() { cmdisp = ChStatusLayout{}; }

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// The output table lies 24 lh below the input table.
int output_top(const ChStatusLayout& g) { return g.top + 24 * g.lh; }

void select_font(gdi::HDC hDC, gdi::HFONT& font, gdi::HGDIOBJ& old) {
    // When the font cannot be created the stock font is selected and `font` stays null, so callers
    // delete it only when it is set. `old` must be selected again before that.
    font = gdi::create_font_indirect(&settings.lf);
    old = gdi::select_object(hDC, font ? font : gdi::get_stock_object(gdi::SYSTEM_FONT));
}

// One table: header, labels and the values of both subframes. text(sf, row, buffer) gives a
// value, label(row) a label, grey(sf, row) whether it shows as unreliable.
template <typename Text, typename Label, typename Grey>
void table_texts(gdi::HDC hDC, const ChStatusLayout& g, int top, const char* title, Text text, Label label, Grey grey) {
    // The fourth x is the right edge of the subframe 2 column, needed as x[sf + 2] below.
    const int x[4] = {ChStatus_ColumnX(g, 0), ChStatus_ColumnX(g, 1), ChStatus_ColumnX(g, 2), ChStatus_ColumnX(g, 3)};
    const int m = g.m;
    const COLORREF shadow = gdi::get_sys_color(COLOR_BTNSHADOW);
    gdi::set_text_color(hDC, kBlack);
    const char* header[3] = {title, "Subframe 1", "Subframe 2"};
    for (int j = 0; j < 3; ++j)
        gdi::text_out(hDC, int16_t(x[j] + 2 * m), int16_t(top + g.lh / 4), header[j], int(std::strlen(header[j])));
    for (int row = 0; row < CM_ROWS; ++row) {
        // Rows are 1.5 lh apart, with the header in the first strip. Multiplying before dividing
        // keeps rounding from adding up: with lh 15, row 0 is 22 and row 1 is 45 below the top.
        const int y = top + 9 * (row + 1) * g.lh / 6;
        gdi::set_text_color(hDC, kBlack);
        const char* l = label(row);
        ChStatus_CellText(hDC, g, x[0] + 2 * m, y, x[0] + m, x[1] - m, l, CH_VALUE_LEN);
        for (int sf = 0; sf < 2; ++sf) {
            // The model's text functions need at least 32 bytes here, so CH_VALUE_LEN must not be
            // smaller.
            char value[CH_VALUE_LEN];
            text(sf, row, value);
            gdi::set_text_color(hDC, grey(sf, row) ? shadow : kBlack);
            ChStatus_CellText(hDC, g, x[sf + 1] + 2 * m, y, x[sf + 1] + m, x[sf + 2] - m, value, CH_VALUE_LEN);
        }
    }
    gdi::set_text_color(hDC, kBlack);
}

// The frame one pixel outside a cell's text rectangle, in the pen's colour.
void cell_frame(gdi::HDC hDC, const ChStatusLayout& g, CmCell c, COLORREF colour) {
    const int l = ChStatus_ColumnX(g, c.sf + 1) + g.m - 1, r = ChStatus_ColumnX(g, c.sf + 2) - g.m + 1;
    // With lh 16, row 0 gives 27 to 45 below the table's top, around text that starts at 28.
    const int t = output_top(g) + 9 * (c.row + 1) * g.lh / 6 + g.lh / 4 - 1, b = t + g.lh + 2;
    gdi::HPEN pen = gdi::create_pen(gdi::PS_DOT, 1, colour);
    gdi::HGDIOBJ old = gdi::select_object(hDC, pen);
    gdi::move_to(hDC, int16_t(l), int16_t(t));
    gdi::line_to(hDC, int16_t(r), int16_t(t));
    gdi::line_to(hDC, int16_t(r), int16_t(b));
    gdi::line_to(hDC, int16_t(l), int16_t(b));
    gdi::line_to(hDC, int16_t(l), int16_t(t));
    gdi::select_object(hDC, old);
    gdi::delete_object(pen);
}

// The rows that have an entry in reliable[4]; callers test this before they index it with row -
// PRO_ROW_ORIGIN.
bool reliable_row(int row) { return row >= PRO_ROW_ORIGIN && row <= PRO_ROW_TIME; }

} // namespace

ChStatusLayout ChModify_Layout(int W, int H, int lh, int textwidth, PageScroll& scroll) {
    // Three equal columns. The height of 46.5 lh is the 24 lh down to the output table plus its
    // header and 14 rows of 1.5 lh each.
    return ChStatus_Place(W, H, lh, 3L * textwidth, 93L * lh / 2, scroll);
}

// Inverts the row placement of table_texts. With lh 16, a point 60 below the output table's top
// gives 120 / 48 - 1 = row 1; one in the header strip gives 0 - 1, which wraps to 0xFFFF. A zero
// line height also gives 0xFFFF instead of a division by zero.
CmCell ChModify_HitTest(const ChStatusLayout& g, int16_t x, int16_t y) {
    const int tx = x - g.orgx, ty = y - g.orgy;
    CmCell c;
    const int pitch3 = 3 * g.lh;
    // Unsigned as the row arithmetic of the table: points above the output table give no row.
    c.row = pitch3 > 0 ? uint16_t(uint16_t(uint16_t(ty - output_top(g)) * 2u) / unsigned(pitch3) - 1u) : uint16_t(0xFFFF);
    const int x1 = ChStatus_ColumnX(g, 1), x2 = ChStatus_ColumnX(g, 2), x3 = ChStatus_ColumnX(g, 3);
    // Both comparisons are strict, so a point exactly on a column line belongs to no subframe.
    c.sf = (x1 < tx && tx < x2) ? 0 : (x2 < tx && tx < x3) ? 1 : -1;
    return c;
}

void Grid_ChModify(gdi::HDC hDC) {
    ChStatus_Grid(hDC, cmdisp, cmdisp.top, CM_GRID_ROWS, true);
    ChStatus_Grid(hDC, cmdisp, output_top(cmdisp), CM_GRID_ROWS, true);
}

void Table_ChModify(gdi::HDC hDC, uint16_t printer) {
    if (!hDC) return;
    const ChStatusLayout& g = cmdisp;
    // For a printer the background colour, mapping mode and origin stay as the caller set them.
    if (!printer) {
        gdi::set_bk_color(hDC, gdi::get_sys_color(COLOR_BTNFACE));
        gdi::set_map_mode(hDC, gdi::MM_TEXT);
        gdi::set_viewport_org(hDC, g.orgx, g.orgy);
    }
    gdi::set_text_align(hDC, gdi::TA_LEFT | gdi::TA_TOP);
    gdi::HFONT font;
    gdi::HGDIOBJ old_font;
    select_font(hDC, font, old_font);
    Grid_ChModify(hDC);

    const InStateT& in = InState;
    table_texts(
        hDC, g, g.top, "Input Channel Status Data",
        [&](int sf, int row, char* t) { ChModify_InText(in, sf, row, t); },
        [&](int row) -> const char* {
            if (in.error) return row == 0 ? "Error state" : "";
            return ChModify_Labels(in.professional)[row];
        },
        [&](int sf, int row) {
            // A receive error leaves the previously decoded format and flags in place, so they
            // must not grey anything while the error shows.
            return !in.error && in.professional && reliable_row(row) && !in.sf[sf].reliable[row - PRO_ROW_ORIGIN];
        });
    const OutStateT& out = OutState;
    table_texts(
        hDC, g, output_top(g), "Output Channel Status Data",
        [&](int sf, int row, char* t) { ChModify_OutText(out, sf, row, t); },
        [&](int row) { return ChModify_Labels(out.professional)[row]; },
        [&](int sf, int row) {
            return out.professional && reliable_row(row) && !out.sf[sf].reliable[row - PRO_ROW_ORIGIN];
        });

    gdi::select_object(hDC, old_font);
    if (font) gdi::delete_object(font);
}

void Paint_ChModify(HWND hWnd) {
    // Invalidating everything first makes begin_paint clip to the whole client area. A partial
    // update would leave parts of an old layout, or an old frame, on the screen.
    user::invalidate_rect(hWnd, nullptr, true);
    gdi::PAINTSTRUCT ps;
    gdi::HDC hDC = gdi::begin_paint(hWnd, &ps);
    if (!hDC) return;
    gdi::set_map_mode(hDC, gdi::MM_TEXT);
    gdi::HFONT font;
    gdi::HGDIOBJ old_font;
    select_font(hDC, font, old_font);
    const RECT client = user::get_client_rect(hWnd);
    const int lh = gdi::get_text_extent(hDC, "X", 1).cy;
    const int width = gdi::get_text_extent(hDC, kCmWidthSample, int(std::strlen(kCmWidthSample))).cx;
    cmdisp = ChModify_Layout(client.right - client.left, client.bottom - client.top, lh, width, page_scroll);
    gdi::select_object(hDC, old_font);
    if (font) gdi::delete_object(font);

    user::show_scroll_bar(hWnd, SB_HORZ, cmdisp.hbar);
    if (cmdisp.hbar) user::set_scroll_pos(hWnd, SB_HORZ, page_scroll.hpos, true);
    user::show_scroll_bar(hWnd, SB_VERT, cmdisp.vbar);
    if (cmdisp.vbar) user::set_scroll_pos(hWnd, SB_VERT, page_scroll.vpos, true);

    Table_ChModify(hDC, 0);
    // The erased window has no frame left around any cell.
    chmodify.hirow = 0xFFFF;
    chmodify.hicol = 0;
    gdi::end_paint(hWnd, &ps);
}

void Move_ChModify(HWND hWnd, int16_t x, int16_t y) {
    const CmCell c = ChModify_HitTest(cmdisp, x, y);
    // Stored one higher than the subframe, so that 0 can mean none; `last` below subtracts the 1
    // again.
    const uint16_t col = uint16_t(c.sf + 1); // 0: no column
    if (c.row == chmodify.hirow && col == chmodify.hicol) return;
    gdi::HDC hDC = gdi::get_dc(hWnd);
    if (hDC) {
        gdi::set_map_mode(hDC, gdi::MM_TEXT);
        // Cells are placed in table coordinates, so the frame needs the same scrolled origin as
        // the table.
        gdi::set_viewport_org(hDC, cmdisp.orgx, cmdisp.orgy);
        const CmCell last{chmodify.hirow, int16_t(chmodify.hicol - 1)};
        // The old frame is painted over in the window's face colour before the new one is drawn,
        // so that the erasing cannot damage the new frame.
        if (last.valid()) cell_frame(hDC, cmdisp, last, gdi::get_sys_color(COLOR_BTNFACE));
        if (c.valid()) cell_frame(hDC, cmdisp, c, kBlack);
        gdi::release_dc(hWnd, hDC);
    }
    chmodify.hirow = c.row;
    chmodify.hicol = col;
}

void ChModify_Redraw(HWND hWnd) {
    gdi::HDC hDC = gdi::get_dc(hWnd);
    if (!hDC) return;
    // Nothing is erased or measured here: the table is drawn over itself at the last paint's
    // placement, and hirow and hicol keep their values because the mouse frame lies outside the
    // text rectangles.
    Table_ChModify(hDC, 0);
    gdi::release_dc(hWnd, hDC);
}
