// RMS level meter: receive, demo and drawing of its four bars.
#include "meters/level_rms.h"

#include "base/program.h"
#include "base/settings.h"
#include "link/link.h"
#include "link/no_data.h"
#include "meters/level_paint.h"
#include "meters/level_receive.h"
#include "base/meter_display.h"
#include "base/meter_draw.h"
#include "platform/user.h"

// Keeps two separate states, one filled by serial bytes and one by the demo timer, and draws both
// through draw_rms_levels. A received byte updates rmsmeter through level_rms_byte and is drawn
// only when that call reports an accepted record, while a demo tick draws every time. Both paths
// let the peaks fall after the drawing. The positions come from meter_display, so the layout must
// be set before values are drawn.
LevelRMSState rmsmeter;
LevelRMSState rmsdemo;
uint16_t rmsdemocycle = 0;

void reset_level_rms() {
    rmsmeter = LevelRMSState{};
    rmsdemo = LevelRMSState{};
    rmsdemocycle = 0;
}

// Values, bars and markers of one accepted record or demo tick.
void draw_rms_levels(HWND hWnd, const LevelRMSState& s, bool error) {
    MeterDc dc = open_meter_dc(hWnd);
    if (!dc.hdc) return; // the record is processed but not drawn
    const MeterDisplay& d = meter_display;
    const int16_t y = int16_t(d.level_bars.top - (3 * d.texthight) / 2);
    const int16_t textbr = int16_t(2 * d.barbr);
    // The area is eight barbr wide, two per column: with left 40 and barbr 30 the centres are 70,
    // 130, 190 and 250.
    auto centre = [left = d.level_bars.left, barbr = d.barbr](int k) { return int16_t(left + (2 * k + 1) * barbr); };
    if (error) {
        if (!d.noxleg) draw_error_text(dc.hdc, s.Error, int16_t(d.level_bars.left + 4 * d.barbr));
    } else if (!d.noxleg) {
        Level_Text(dc.hdc, s.rmsleft, centre(0), y, textbr, 0);
        Level_Text(dc.hdc, s.rmsright, centre(3), y, textbr, 0);
        Level_Text(dc.hdc, s.peaklefthold, centre(1), y, textbr, s.overlefthold > 0);
        Level_Text(dc.hdc, s.peakrighthold, centre(2), y, textbr, s.overrighthold > 0);
    }
    Level_Bar(dc.hdc, s.rmsleft, d.bars[0]);
    // The bar shows the current maximum, while the marker and the number above it show the held
    // peak.
    Level_Bar(dc.hdc, s.peakleftmax, d.bars[1]);
    Level_Marker(dc.hdc, s.peaklefthold, d.bars[1]);
    Level_Bar(dc.hdc, s.peakrightmax, d.bars[2]);
    Level_Marker(dc.hdc, s.peakrighthold, d.bars[2]);
    Level_Bar(dc.hdc, s.rmsright, d.bars[3]);
    close_meter_dc(hWnd, dc);
}

void Paint_LevelRMS(HWND hWnd) {
    paint_level_meter(hWnd, 4);
}

void Rec_LevelRMS(HWND hWnd) {
    receive_level_bytes(hWnd, rms_receive_byte);
}

void rms_receive_byte(HWND hWnd, uint8_t b, const MeterParams& p) {
    if (level_rms_byte(rmsmeter, b, p)) {
        Record_Accepted();
        draw_rms_levels(hWnd, rmsmeter, error_shown(rmsmeter, p));
    }
    // Runs for every byte, accepted record or not, so 26 bytes add up to the 52 that one demo tick
    // passes.
    peak_fall(rmsmeter, 2);
}

void Demo_LevelRMS(HWND hWnd) {
    level_demo_tick(rmsdemo, &rmsdemo, rmsdemocycle, demo_randoms(), current_meter_params());
    draw_rms_levels(hWnd, rmsdemo, false); // the demo's status is always 0
    peak_fall(rmsdemo, 52);                // the fall of one 26-byte record
}
