// The analyser page's drawing helpers shared by the paint, the receive and demo operations and the
// navigation: the context set-up of the page and the live meter.
#pragma once

#include "analyser/analyser_record.h"
#include "platform/gdi.h"
#include "platform/types.h"

// A context of the page: button-face background, text mapping, the scrolled page's origin and,
// with a font, the display font selected (made for this context, deleted by page_dc_end).
struct PageDc {
    gdi::HDC hdc = nullptr;
    gdi::HFONT font = nullptr, oldfont = nullptr;
};
PageDc page_dc_begin(gdi::HDC hdc, bool with_font);
void page_dc_end(PageDc& dc);

// The live meter of a source: the lamps of its gathered bits (red; black only while idle), the two
// bars with their hold markers and the held levels as text.
void draw_live_meter(gdi::HDC hdc, const AnalyserLive& s);
// What an accepted record or demo tick asks for, drawn on the main window: the buttons of a full
// recording, the steps before and now with the step bar, the live meter.
void draw_accepted(HWND hWnd, const AnalyserLive& s, const AcceptResult& r);
// Start, Stop and Reset enabled as given (buttons that do not exist are skipped).
void enable_buttons(bool start, bool stop, bool reset);

// The gaps of the recording over the page (bands in the view, the total beside the graph), as the
// recording, the view and the last paint's layout have them now; none when it has none.
void Show_GapMarks(HWND hWnd);
// Takes them away (the function stops).
void Hide_GapMarks(HWND hWnd);
