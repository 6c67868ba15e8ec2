// The gaps of the recording laid over the page: the window manager shows them over the page's
// image, so that what the page draws stays as it is.
#include "analyser/analyser_draw.h"

#include "analyser/analyser_gaps.h"
#include "analyser/analyser_layout.h"
#include "analyser/analyser_state.h"
#include "base/settings.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <cstring>

namespace {

// The width of "0:00:00" in the display font, as the minute texts are written.
int time_width(HWND hWnd) {
    gdi::HDC hdc = gdi::get_dc(hWnd);
    if (!hdc) return 0;
    gdi::HFONT font = gdi::create_font_indirect(&settings.lf);
    gdi::HGDIOBJ old = gdi::select_object(hdc, font ? font : gdi::get_stock_object(gdi::SYSTEM_FONT));
    const char* text = "0:00:00";
    const int width = gdi::get_text_extent(hdc, text, int(std::strlen(text))).cx;
    gdi::select_object(hdc, old);
    if (font) gdi::delete_object(font);
    gdi::release_dc(hWnd, hdc);
    return width;
}

} // namespace

void Show_GapMarks(HWND hWnd) {
    const AnalyserState& a = analyser;
    const GapMarks gaps = Gap_Marks(andisp, a.StepBuffer, a.Term, a.ViewStart, a.ViewEnd);
    user::OverlayMarks marks;
    marks.bands = gaps.bands;
    if (gaps.seconds > 0) {
        marks.note_box = Gap_NoteBox(andisp, a.ViewStart, a.ViewEnd, time_width(hWnd));
        if (marks.note_box.right > marks.note_box.left) marks.note = Gap_Note(gaps.seconds);
    }
    user::set_overlay_marks(hWnd, marks);
}

void Hide_GapMarks(HWND hWnd) { user::set_overlay_marks(hWnd, user::OverlayMarks{}); }
