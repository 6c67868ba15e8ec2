// The analyser's graph on the Qt drawing target: drawn in runs of alike columns it has exactly the
// pixels of one vertical line per pixel column and strip.
#include "analyser/analyser.h"
#include "analyser/analyser_layout.h"
#include "analyser/analyser_state.h"
#include "base/meter_draw.h"
#include "platform/core/draw_target.h"
#include "platform/gdi.h"
#include "platform/qt/qt_draw_target.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

COLORREF colour_of(ColumnColour c) {
    switch (c) {
    case ColumnColour::Red: return RGB(255, 0, 0);
    case ColumnColour::Green: return RGB(0, 220, 0);
    case ColumnColour::Gray: return RGB(100, 100, 100);
    default: return RGB(0, 0, 0);
    }
}

void vline(gdi::HDC dc, int16_t x, int16_t y1, int16_t y2, COLORREF c) {
    gdi::HPEN pen = gdi::create_pen(gdi::PS_SOLID, 1, c);
    gdi::HGDIOBJ old = gdi::select_object(dc, pen);
    gdi::move_to(dc, x, y1);
    gdi::line_to(dc, x, y2);
    gdi::select_object(dc, old);
    gdi::delete_object(pen);
}

// The strips as the plain rule has them: for every step, for every pixel column, the level
// columns and the row strips as vertical lines.
void literal_strips(gdi::HDC dc) {
    const AnalyserLayout& g = andisp;
    const GraphScale gs = graph_scale(g, analyser.ViewStart, analyser.ViewEnd);
    const MeterScale scale = current_scale();
    const double F = column_scale(g, scale);
    for (long s = analyser.ViewStart; s < analyser.ViewEnd; ++s) {
        for (int16_t x = step_x(gs, s); x < step_x(gs, s + 1); ++x) {
            for (int ch = 0; ch < 2; ++ch) {
                const uint16_t v = ch ? step_level_r(int(s)) : step_level_l(int(s));
                const LevelColumn c =
                    level_column(v, level_top(g, ch), level_bottom(g, ch), level_top(g, ch), F, scale);
                for (int i = 0; i < c.n; ++i) vline(dc, x, c.parts[i].top, c.parts[i].bottom, colour_of(c.parts[i].colour));
            }
            for (int row = 0; row < kLampRows; ++row)
                vline(dc, x, int16_t(row_top(g, row) + 1), row_bottom(g, row),
                      (step_flags(int(s)) & (1 << row)) ? RGB(255, 0, 0) : RGB(0, 0, 0));
        }
    }
}

TEST(AnalyserPixels, RunsOfColumnsDrawTheSamePixelsAsOneLinePerColumn) {
    reset_analyser_state();
    // Busy steps, quiet stretches, steps without data, levels above, at and below the warning level.
    for (int s = 0; s < 300; ++s) {
        uint8_t* e = step_entry(s);
        const uint16_t l = s < 40 ? 800 : s < 60 ? 65535 : uint16_t((s * 37) % 3600);
        const uint16_t r = s % 50 < 25 ? 400 : uint16_t((s * 53) % 4000);
        e[0] = uint8_t(l >> 8), e[1] = uint8_t(l), e[2] = uint8_t(r >> 8), e[3] = uint8_t(r);
        e[4] = s < 100 ? 0 : uint8_t((s * 7919) % 128);
    }
    for (int h : {13, 16, 23}) {
        PageScroll scroll;
        const AnalyserTextWidths w = {9 * h / 2, 6 * h / 2, 9 * h / 2, 19 * h / 2};
        andisp = Analyser_Layout(1100, 800, h, w, scroll);
        QImage runs(1100, 800, QImage::Format_RGB32), literal(1100, 800, QImage::Format_RGB32);
        runs.fill(Qt::white);
        literal.fill(Qt::white);
        qtp::ImageTarget a(&runs), b(&literal);
        gdi::HDC da = gdi::core::make_dc(&a), db = gdi::core::make_dc(&b);
        Draw_TimeWindow(da);
        Draw_TimeWindow(db);
        gdi::set_viewport_org(db, andisp.orgX, andisp.orgY);
        literal_strips(db);
        gdi::core::free_dc(da);
        gdi::core::free_dc(db);
        EXPECT_TRUE(runs == literal) << "text height " << h;
    }
}

} // namespace
