// The seam under the drawing service: a device context keeps the GDI state (origin, objects,
// colours, alignment, current position) and hands device-pixel primitives to a target. The window
// image, a printer page and the test recorder are targets.
#pragma once

#include "platform/gdi.h"

namespace gdi {

struct PenSpec {
    int style = PS_SOLID; // PS_NULL draws no outline
    int width = 1;
    COLORREF color = 0;
};
struct BrushSpec {
    bool null = false; // NULL_BRUSH: outline only
    COLORREF color = 0;
};

class DrawTarget {
public:
    virtual ~DrawTarget() = default;
    // All coordinates are device pixels, after the viewport origin was applied.
    // Fills left..right-1, top..bottom-1.
    virtual void fill_rect(const RECT& r, COLORREF color) = 0;
    // Outline on the rectangle's outer pixels (right-1, bottom-1 inclusive), inside filled.
    virtual void rectangle(const RECT& r, const PenSpec& pen, const BrushSpec& brush) = 0;
    virtual void polygon(const POINT* points, int count, const PenSpec& pen, const BrushSpec& brush) = 0;
    // From `from` up to but excluding `to`.
    virtual void line(POINT from, POINT to, const PenSpec& pen) = 0;
    // Draws text with the top-left of its cell at (x, y), transparent, clipped to *clip when set.
    // The context has already filled an opaque box or background where one was asked for.
    virtual void text(int16_t x, int16_t y, const char* text, int length, const LOGFONT& font,
                      COLORREF color, const RECT* clip) = 0;
    // A text in an opaque box: box filled with bk, then (when the context's background mode is
    // opaque) the text's cell, then the text clipped to the box. Its pixels depend on nothing but
    // these, so a target may keep them and leave a box alone that already shows them.
    virtual void boxed_text(const RECT& box, COLORREF bk, const RECT* cell, int16_t x, int16_t y, const char* text,
                            int length, const LOGFONT& font, COLORREF color) {
        fill_rect(box, bk);
        if (cell) fill_rect(*cell, bk);
        this->text(x, y, text, length, font, color, &box);
    }
    virtual TEXTMETRIC metrics(const LOGFONT& font) = 0;
    virtual SIZE extent(const LOGFONT& font, const char* text, int length) = 0;
    virtual COLORREF nearest(COLORREF color) { return color; }
    virtual int device_caps(int index) = 0;
    // The context on this target was released (flush to the screen, end of a page).
    virtual void released() {}
};

// What a printer target adds to drawing: the pages of a document. A printer's target derives
// from both; the context the print dialog made for it owns it, and gdi::delete_dc deletes both.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    virtual bool start_doc(const char* name) = 0;
    virtual bool start_page() = 0;
    virtual bool end_page() = 0;
    virtual bool end_doc() = 0;
    virtual bool abort_doc() = 0;
};

namespace core {
// The logical font of the stock system font.
const LOGFONT& system_logfont();
// A context over target; the target must outlive it. free_dc releases it (calls released()).
HDC make_dc(DrawTarget* target);
void free_dc(HDC hdc);
DrawTarget* target_of(HDC hdc);
} // namespace core

} // namespace gdi
