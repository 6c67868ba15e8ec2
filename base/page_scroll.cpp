// Page scrolling: the scroll codes of the window's own scroll bars and the navigation keys.
#include "base/page_scroll.h"

#include "platform/user.h"

#include <algorithm>

// Fits a page into a window and keeps its scroll position in percent of the overflow. Painting
// calls the two fit functions, which store the line and page steps; scroll messages and keys then
// move the positions by those steps, so the steps must come from a paint for the current window
// size. A page step of 0 marks a direction that fits, and the keys leave it alone. The positions
// survive a repaint unless the page fits, and the caller repaints when a handler returns true.
PageScroll page_scroll;

void reset_page_scroll() { page_scroll = PageScroll{}; }

namespace {

constexpr int kMaxPos = 100;

// Steps are added in int: a step set by a paint may be anything a 16-bit value holds.
int16_t held(int v) { return int16_t(std::clamp(v, 0, kMaxPos)); }

// Moves pos back (towards 0) or on (towards 100) by step; the guard is the caller's.
void back(int16_t& pos, int16_t step) { pos = held(pos - step); }
// A step past the end stops there: 95 + 12 gives 100.
void on(int16_t& pos, int16_t step) { pos = held(pos + step); }

int16_t c16(long v) { return int16_t(std::clamp(v, -32768L, 32767L)); }

} // namespace

// Example: client 400, width 500 and margin 25 overflow by 200, so the page runs from 50 to 550,
// hline is 50 and hpage 200. A page step above 100 simply reaches the end. The span does not
// include hpos.
PageSpan Page_FitAcross(long client, long width, long margin, PageScroll& s) {
    PageSpan p;
    p.overflow = 4 * margin + width - client;
    // hline keeps its old value here; the zero page step already stops the keys that would use it.
    if (p.overflow <= 0) {
        p.start = c16((client - width) / 2);
        p.end = c16((client + width) / 2);
        s.hpos = 0;
        s.hpage = 0;
    } else {
        p.start = c16(2 * margin);
        p.end = c16(2 * margin + width);
        p.bar = true;
        // Held to the 16-bit range: a window just short of the page overflows by little.
        s.hline = c16(400 * margin / p.overflow);
        s.hpage = c16(100L * client / p.overflow);
    }
    return p;
}

PageSpan Page_FitDown(long client, long height, long line, long window_top, PageScroll& s) {
    PageSpan p;
    p.overflow = height + line - client;
    if (p.overflow <= 0) {
        // 2 * window_top + client is twice the middle of the window, so halving once at the end
        // loses no extra pixel. With the top at 0, client 300 and height 200, the page runs from
        // 50 to 250.
        p.start = c16((2 * window_top + client - height) / 2);
        p.end = c16((2 * window_top + client + height) / 2);
        s.vpos = 0;
        s.vpage = 0;
    } else {
        p.start = c16(window_top + line / 2);
        p.end = c16(p.start + height);
        p.bar = true;
        s.vline = c16(150 * line / p.overflow);
        s.vpage = c16(100 * client / p.overflow);
    }
    return p;
}

bool Scroll_Step(int16_t& pos, int16_t line, int16_t pagestep, WPARAM code, int16_t thumb) {
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        // At the end of the range nothing moves, and false spares the caller a repaint.
        if (pos <= 0) return false;
        back(pos, code == SB_LINEUP ? line : pagestep);
        return true;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        if (pos == kMaxPos) return false;
        on(pos, code == SB_LINEDOWN ? line : pagestep);
        return true;
    case SB_THUMBPOSITION:
        pos = held(thumb);
        return true;
    default: return false; // thumb track, top, bottom, end scroll
    }
}

bool Key_Step(PageScroll& s, WPARAM vk) {
    // The page steps double as the record of which bars are in use, so no window is asked here.
    const bool vbar = s.vpage > 0, hbar = s.hpage > 0;
    switch (vk) {
    case VK_PRIOR:
        if (!(s.vpos > 0 && vbar)) return false;
        back(s.vpos, s.vpage);
        return true;
    case VK_NEXT:
        if (!(s.vpos != kMaxPos && vbar)) return false;
        on(s.vpos, s.vpage);
        return true;
    case VK_END:
        // One direction that can still move is enough, but both positions are set.
        if (!((s.vpos != kMaxPos && vbar) || (s.hpos != kMaxPos && hbar))) return false;
        s.vpos = s.hpos = kMaxPos; // a direction that fits is put back to 0 by the next paint
        return true;
    case VK_HOME:
        if (!((s.vpos != 0 && vbar) || (s.hpos != 0 && hbar))) return false;
        s.vpos = s.hpos = 0;
        return true;
    case VK_LEFT:
        if (!(s.hpos > 0 && hbar)) return false;
        back(s.hpos, s.hline);
        return true;
    case VK_UP:
        if (!(s.vpos > 0 && vbar)) return false;
        back(s.vpos, s.vline);
        return true;
    case VK_RIGHT:
        if (!(s.hpos != kMaxPos && hbar)) return false;
        on(s.hpos, s.hline);
        return true;
    case VK_DOWN:
        if (!(s.vpos != kMaxPos && vbar)) return false;
        on(s.vpos, s.vline);
        return true;
    default: return false;
    }
}

bool Scroll_Page(HWND hWnd, UINT message, WPARAM code, LPARAM lParam) {
    if (message != WM_HSCROLL && message != WM_VSCROLL) return false;
    const bool horz = message == WM_HSCROLL;
    // A reference, so Scroll_Step changes the shared state directly.
    int16_t& pos = horz ? page_scroll.hpos : page_scroll.vpos;
    // The low word is read as signed; a negative thumb ends up at 0.
    const int16_t thumb = int16_t(LOWORD(uint32_t(lParam)));
    const bool changed = horz ? Scroll_Step(pos, page_scroll.hline, page_scroll.hpage, code, thumb)
                              : Scroll_Step(pos, page_scroll.vline, page_scroll.vpage, code, thumb);
    user::set_scroll_pos(hWnd, horz ? SB_HORZ : SB_VERT, pos, true);
    return changed;
}

bool Key_Page(HWND hWnd, WPARAM vk) {
    // An ignored key leaves both bars untouched.
    if (!Key_Step(page_scroll, vk)) return false;
    user::set_scroll_pos(hWnd, SB_HORZ, page_scroll.hpos, true);
    user::set_scroll_pos(hWnd, SB_VERT, page_scroll.vpos, true);
    return true;
}

void Page_Hide(HWND hWnd) {
    user::show_scroll_bar(hWnd, SB_BOTH, false);
    // With both page steps 0, Key_Step refuses its keys until a fit function stores new ones.
    page_scroll.hpage = page_scroll.vpage = 0;
}
