// The analyser's receive operation and demo tick, and the date of a recording's start.
#include "analyser/analyser.h"
#include "analyser/analyser_draw.h"
#include "analyser/analyser_record.h"
#include "base/program.h"
#include "link/no_data.h"
#include "link/port_drain.h"

#include <ctime>

namespace {

void take_byte(HWND hWnd, uint8_t b, const MeterParams& p) {
    AnalyserLive& s = analyser_rx;
    if (analyser_byte(s, b, p)) {
        Record_Accepted();
        const AcceptResult r = accept_record(s, s.m.peaklefthi, s.m.peakrighthi, s.rectime);
        draw_accepted(hWnd, s, r);
    }
    peak_fall(s.m, 2); // a falling bar falls by 0.05 dB per received byte
}

} // namespace

void Rec_Analyser(HWND hWnd) {
    const MeterParams p = current_meter_params();
    Drain_Port([&](uint8_t b) { take_byte(hWnd, b, p); });
}

void Demo_Analyser(HWND hWnd) {
    const AcceptResult r = analyser_demo_tick(analyser_demo, demo_random, current_meter_params());
    draw_accepted(hWnd, analyser_demo, r);
}

void Date_Text(char* buffer) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    date_text(local, buffer, 16);
}
