// The page scroll state of the window's own scroll bars and the navigation keys that move it.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Written by the paints of the page-based functions (they compute the steps from their page size
// and set a step to 0, the position to 0 and hide the bar where the page fits) and by the handlers
// below. Positions count in percent of the part of the page that does not fit, 0 ... 100, which
// is also the range of the window's scroll bars.
struct PageScroll {
    int16_t hpos = 0, vpos = 0;   // scroll positions
    int16_t hline = 0, vline = 0; // line steps
    int16_t hpage = 0, vpage = 0; // page steps; 0: the page fits in that direction
};
extern PageScroll page_scroll;
void reset_page_scroll();

// A page's placement in one direction of the window: where it starts and ends (left and right, or
// top and bottom), how far it overflows and whether that direction's bar shows.
struct PageSpan {
    int16_t start = 0, end = 0;
    long overflow = 0; // how far the page with its margins exceeds the window; <= 0 where it fits
    bool bar = false;
};
// Across the window (the horizontal direction of the page functions): the page width wide with
// 2 * margin on either side in a client area client wide. Where it fits it is centred, with
// position and page step 0; else it starts at the margin, the bar shows and the steps count in
// percent of the overflow: a line about one text height (4 * margin), a page one window width.
PageSpan Page_FitAcross(long client, long width, long margin, PageScroll& s);
// Down the window: the page height high with half a text line (line high) above and below in a
// client area client high whose top edge is at window_top (0, or -client where y runs up to 0 at
// the window's bottom). Where it fits it is centred, with position and page step 0; else it starts
// half a line below the top, the bar shows, a line step is 1.5 lines and a page one window height,
// in percent of the overflow.
PageSpan Page_FitDown(long client, long height, long line, long window_top, PageScroll& s);

// One scroll code on one bar's position: line up/left and down/right move by line, page up/down by
// pagestep, thumb position (SB_THUMBPOSITION) takes thumb; every other code (thumb track, top,
// bottom, end scroll) does nothing, so the page moves when the thumb is released. The result is
// held to 0 ... 100. Returns whether the position changed.
bool Scroll_Step(int16_t& pos, int16_t line, int16_t pagestep, WPARAM code, int16_t thumb);
// One navigation key (VK_PRIOR ... VK_DOWN) on the state; a key only acts in a direction whose
// page step is above 0. Returns whether anything changed.
bool Key_Step(PageScroll& s, WPARAM vk);

// How MainWndProc calls them (the window procedure keeps the repaint and the pass-on):
//
//   WM_HSCROLL that is not from the analyser's step bar, and WM_VSCROLL:
//       bool changed = Scroll_Page(hWnd, message, wParam, lParam);
//       if (changed && KIV_Paint(hWnd)) return 0;
//       return user::def_window_proc(hWnd, message, wParam, lParam);
//   WM_KEYDOWN with wParam VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT or VK_DOWN:
//       bool changed = Key_Page(hWnd, wParam);
//       if (changed && KIV_Paint(hWnd)) return 0;
//       return user::def_window_proc(hWnd, message, wParam, lParam);
//
// Scroll_Page: message WM_HSCROLL acts on hpos with hline/hpage and the horizontal bar, WM_VSCROLL
// on vpos with vline/vpage and the vertical bar; the scroll code is wParam, the thumb position the
// low word of lParam. The bar's position is written back (with redraw) in every case. Returns
// whether the position changed; any other message changes nothing and returns false.
bool Scroll_Page(HWND hWnd, UINT message, WPARAM code, LPARAM lParam);
// A function has stopped and the window shows no page: both scroll bars hidden and both page
// steps 0, so that the keys act only once a page function paints again. The positions stay for it.
void Page_Hide(HWND hWnd);
// Key_Page: the virtual key vk; when anything changed both bars are set to hpos and vpos (with
// redraw). Returns whether anything changed; other keys return false.
bool Key_Page(HWND hWnd, WPARAM vk);
