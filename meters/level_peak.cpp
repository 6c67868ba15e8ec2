// Peak level meter (24 bit): receive, demo and drawing of its two bars.
#include "meters/level_peak.h"

#include "base/program.h"
#include "base/settings.h"
#include "link/link.h"
#include "link/no_data.h"
#include "meters/level_paint.h"
#include "meters/level_receive.h"
#include "base/meter_display.h"
#include "base/meter_draw.h"
#include "platform/user.h"

LevelMeterState peakmeter;
LevelMeterState peakdemo;
uint16_t peakdemocycle = 0;

void reset_level_peak() {
    peakmeter = LevelMeterState{};
    peakdemo = LevelMeterState{};
    peakdemocycle = 0;
}

// Values, bars and markers of one accepted record or demo tick.
void draw_peak_levels(HWND hWnd, const LevelMeterState& s, bool error) {
    MeterDc dc = open_meter_dc(hWnd);
    if (!dc.hdc) return; // the record is processed but not drawn
    const MeterDisplay& d = meter_display;
    const int16_t left = d.level_bars.left;
    if (error) {
        if (!d.noxleg) draw_error_text(dc.hdc, s.Error, int16_t(left + 2 * d.barbr));
    } else if (!d.noxleg) {
        const int16_t y = int16_t(d.level_bars.top - (3 * d.texthight) / 2);
        const int16_t textbr = int16_t(2 * d.barbr);
        Level_Text(dc.hdc, s.peaklefthold, int16_t(left + d.barbr), y, textbr, s.overlefthold > 0);
        Level_Text(dc.hdc, s.peakrighthold, int16_t(left + 3 * d.barbr), y, textbr, s.overrighthold > 0);
    }
    Level_Bar(dc.hdc, s.peakleftmax, d.bars[0]);
    Level_Marker(dc.hdc, s.peaklefthold, d.bars[0]);
    Level_Bar(dc.hdc, s.peakrightmax, d.bars[1]);
    Level_Marker(dc.hdc, s.peakrighthold, d.bars[1]);
    close_meter_dc(hWnd, dc);
}

void Paint_LevelPeak24(HWND hWnd) {
    paint_level_meter(hWnd, 2);
}

void Rec_LevelPeak24(HWND hWnd) {
    receive_level_bytes(hWnd, peak_receive_byte);
}

void peak_receive_byte(HWND hWnd, uint8_t b, const MeterParams& p) {
    if (level_peak_byte(peakmeter, b, p)) {
        Record_Accepted();
        draw_peak_levels(hWnd, peakmeter, error_shown(peakmeter, p));
    }
    peak_fall(peakmeter, 2);
}

void Demo_LevelPeak24(HWND hWnd) {
    level_demo_tick(peakdemo, nullptr, peakdemocycle, demo_randoms(), current_meter_params());
    draw_peak_levels(hWnd, peakdemo, false); // the demo's status is always 0
    peak_fall(peakdemo, 52);                 // the fall of one 26-byte record
}
