// Page geometry, font scaling, the hardcopy's mapping, text rows and margin texts.
#include "document/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Converts between device pixels, millimetres and screen units for printing, and between stored
// values and text. The pixel and millimetre conversions share one multiply-divide, which rounds
// halves away from zero, clamps to 16 bits and gives 0 for a zero divisor. The page geometry must
// be computed first, because the hardcopy mapping and its origin build on it.
int16_t Print_MulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    const int64_t p = int64_t(a) * b;
    const int64_t q = (std::llabs(p) + std::llabs(int64_t(c)) / 2) / std::llabs(int64_t(c));
    return int16_t(std::clamp<int64_t>((p < 0) != (c < 0) ? -q : q, INT16_MIN, INT16_MAX));
}

PrintPage Print_Page(int Pw, int Ph, int dpix, int dpiy, const int16_t margins[4]) {
    PrintPage p;
    p.Pw = int16_t(Pw);
    p.Ph = int16_t(Ph);
    p.dpix = int16_t(dpix);
    p.dpiy = int16_t(dpiy);
    // An inch is 25.4 mm, kept whole as 254 over dpi × 10: 4960 pixels at 600 dpi give 210.
    p.Wmm = Print_MulDiv(Pw, 254, dpix * 10);
    p.Hmm = Print_MulDiv(Ph, 254, dpiy * 10);
    std::copy(margins, margins + 4, p.margin);
    p.origin = {Print_MulDiv(Pw, p.margin[MARGIN_LEFT], p.Wmm), Print_MulDiv(Ph, p.margin[MARGIN_TOP], p.Hmm)};
    return p;
}

// The sign survives the scaling: -12 at 600 dpi becomes -61.
int16_t Print_FontHeight(int16_t height, int dpiy) { return Print_MulDiv(height, dpiy, 119); }

HardcopyMapping Hardcopy_Mapping(const PrintPage& page, const RECT& screen, int16_t L) {
    HardcopyMapping m;
    const int pw = screen.right - screen.left, ph = screen.bottom - screen.top;
    const int top = page.margin[MARGIN_TOP];
    // The picture's height in millimetres when its width fills the space between the margins.
    const int b = Print_MulDiv(page.Wmm - page.margin[MARGIN_LEFT] - page.margin[MARGIN_RIGHT], ph, pw);
    // A zero pw has already made b 0 instead of dividing by zero; fits stays false.
    if (pw <= 0 || ph <= 0 || b <= 0 || page.Hmm <= 0) return m;
    m.Vy = int16_t(Print_MulDiv(b + top, page.Ph, page.Hmm) + 2 * L);
    // Heading and top margin in millimetres, rescaled by ph / b: 8 + 20 mm with ph 400 and b 106
    // give 106 units.
    m.off = Print_MulDiv(Print_MulDiv(2 * L, 254, page.dpiy * 10) + top, ph, b);
    m.window = {int16_t(pw), int16_t(ph + m.off)};
    m.viewport = {page.Pw, m.Vy};
    // Puts screen.top - off at device y 0, hence screen.bottom at Vy.
    m.origin_y = Print_MulDiv(m.off - screen.top, m.Vy, ph + m.off);
    m.fits = m.window.cy > 0 && m.Vy > 0;
    return m;
}

int16_t Hardcopy_OriginX(const PrintPage& page, const RECT& screen, int16_t viewport_x) {
    return int16_t(page.origin.x - Print_MulDiv(screen.left, viewport_x, screen.right - screen.left));
}

// max bounds the scan when no terminator is found; a final line feed leaves an empty last row.
std::vector<std::string> Print_Rows(const char* text, size_t max) {
    std::vector<std::string> rows(1);
    const size_t n = text ? strnlen(text, max) : 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\n') {
            if (!rows.back().empty() && rows.back().back() == '\r') rows.back().pop_back();
            rows.emplace_back();
        } else {
            rows.back() += text[i];
        }
    }
    return rows;
}

std::string Margin_Text(int16_t mm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", mm / 10.0);
    return text;
}

// Further decimals are cut off, so 2.39 gives 23; the limits are tested before the cast, which
// keeps huge values out of it.
int16_t Margin_Value(const char* text) {
    const double cm = text ? std::strtod(text, nullptr) : 0.0;
    // Tenths typed are whole millimetres: 2.3 is 23 mm, although 2.3 × 10 is a hair below 23 in
    // binary floating point.
    const double mm = cm * 10.0 + 1e-9;
    if (!(mm >= kMarginMin)) return kMarginMin; // also a text that is no number
    if (mm >= kMarginMax) return kMarginMax;
    return int16_t(mm);
}
