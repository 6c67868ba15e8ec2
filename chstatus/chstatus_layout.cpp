// Placement of the channel status table in the window: centred where it fits, otherwise at a
// margin with the scroll steps of that direction.
#include "chstatus/chstatus_display.h"

#include <algorithm>

ChStatusLayout chdisp;

void reset_chstatus_display() { chdisp = ChStatusLayout{}; }

namespace {

int16_t c16(long v) { return int16_t(std::clamp(v, -32768L, 32767L)); }

} // namespace

ChStatusLayout ChStatus_Layout(int W, int H, int lh, int textwidth, PageScroll& s) {
    return ChStatus_Place(W, H, lh, 3L * (textwidth + lh), 24L * lh, s);
}

ChStatusLayout ChStatus_Place(int W, int H, int lh, long tw_, long th_, PageScroll& s) {
    ChStatusLayout g;
    g.lh = c16(lh);
    g.m = c16(lh / 4);
    g.tw = c16(tw_);
    g.th = c16(th_);
    const long m = g.m, tw = g.tw, th = g.th;

    // Horizontally the page is the table with 2m on either side.
    const PageSpan across = Page_FitAcross(W, tw, m, s);
    const long ox = across.overflow;
    g.left = across.start;
    g.right = across.end;
    g.hbar = across.bar;

    // Vertically the page is the table with lh/2 above and below.
    const PageSpan down = Page_FitDown(H, th, lh, 0, s);
    const long oy = down.overflow;
    g.top = down.start;
    g.bottom = down.end;
    g.vbar = down.bar;

    // The shift of the scrolled page; with a direction that fits its position is 0.
    g.orgx = c16(-(std::max(ox, 0L) * s.hpos / 100));
    g.orgy = c16(-(std::max(oy, 0L) * s.vpos / 100));
    return g;
}

RECT ChStatus_PageRect(const ChStatusLayout& g) {
    return {c16(g.left - 2L * g.m), c16(g.top - g.lh / 2), c16(g.right + 2L * g.m), c16(g.bottom + g.lh / 2)};
}

int16_t ChStatus_ColumnX(const ChStatusLayout& g, int j) {
    switch (j) {
    case 0: return g.left;
    case 1: return c16(g.left + g.tw / 3);
    case 2: return c16(g.left + 2 * g.tw / 3);
    default: return g.right;
    }
}

int16_t ChStatus_RowY(const ChStatusLayout& g, int k) { return c16(g.top + 9L * k * g.lh / 6); }
