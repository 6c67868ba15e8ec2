// Cost of the level meters' receive path: record parsing alone, parsing with the drawing of every
// accepted record, and one record's drawing, on the headless recording target (meters_bench) or
// the Qt window's client image under the offscreen platform (meters_qt_bench). The counter
// cpu_pct_at_480Bps is the percentage of one CPU the path takes at the line's 480 bytes per
// second.
#include "meters/level_peak.h"
#include "link/level_record.h"
#include "meters/level_rms.h"
#include "base/meter_display.h"
#include "base/settings.h"
#include "receive_bench.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using receive_bench::forget_drawing;
using receive_bench::share_counter;

HWND bench_window() {
    static HWND hWnd = 0;
    if (hWnd) return hWnd;
    hWnd = receive_bench::open_window(640, 480);
    return hWnd;
}

// Records with changing levels, every one passing its check.
std::vector<uint8_t> stream(int records) {
    std::vector<uint8_t> out;
    for (int n = 0; n < records; ++n) {
        const uint16_t level = uint16_t((n * 97) % 3000);
        const uint16_t words[6] = {
            level, uint16_t(level + 40), uint16_t(level + 400), uint16_t(level + 440), uint16_t(n % 3), 0};
        const size_t start = out.size();
        out.push_back(kSync);
        for (uint16_t w : words)
            for (int k = 0; k < 4; ++k)
                out.push_back(uint8_t((w >> (4 * k)) & 15));
        out.push_back(0); // status
        unsigned sum = 0;
        for (size_t i = start + 1; i < out.size(); ++i)
            sum += out[i];
        out.push_back(uint8_t(16 + (sum & 15)));
    }
    return out;
}

void BM_RmsParse(benchmark::State& state) {
    const std::vector<uint8_t> bytes = stream(100);
    const MeterParams p;
    LevelRMSState s;
    for (auto _ : state) {
        for (uint8_t b : bytes) {
            benchmark::DoNotOptimize(level_rms_byte(s, b, p));
            peak_fall(s, 2);
        }
    }
    share_counter(state, bytes.size());
}
BENCHMARK(BM_RmsParse);

void BM_PeakParse(benchmark::State& state) {
    const std::vector<uint8_t> bytes = stream(100);
    const MeterParams p;
    LevelMeterState s;
    for (auto _ : state) {
        for (uint8_t b : bytes) {
            benchmark::DoNotOptimize(level_peak_byte(s, b, p));
            peak_fall(s, 2);
        }
    }
    share_counter(state, bytes.size());
}
BENCHMARK(BM_PeakParse);

// Parsing and drawing of 100 records; the recorder's list is emptied after each batch.
template <void (*Paint)(HWND), void (*Receive)(HWND, uint8_t, const MeterParams&)>
void BM_Receive(benchmark::State& state) {
    const HWND hWnd = bench_window();
    Paint(hWnd);
    const std::vector<uint8_t> bytes = stream(100);
    const MeterParams p = current_meter_params();
    for (auto _ : state) {
        for (uint8_t b : bytes)
            Receive(hWnd, b, p);
        forget_drawing(hWnd);
    }
    share_counter(state, bytes.size());
}
BENCHMARK_TEMPLATE(BM_Receive, Paint_LevelRMS, rms_receive_byte)->Name("BM_RmsReceiveAndDraw");
BENCHMARK_TEMPLATE(BM_Receive, Paint_LevelPeak24, peak_receive_byte)->Name("BM_PeakReceiveAndDraw");

// One accepted record's drawing: four bars, two markers, four texts (RMS); two of each (peak).
void BM_RmsRecordDraw(benchmark::State& state) {
    const HWND hWnd = bench_window();
    Paint_LevelRMS(hWnd);
    LevelRMSState s;
    s.rmsleft = 400, s.rmsright = 800, s.peakleftmax = 200, s.peakrightmax = 300;
    s.peaklefthold = 100, s.peakrighthold = 150;
    for (auto _ : state) {
        draw_rms_levels(hWnd, s, false);
        forget_drawing(hWnd);
    }
}
BENCHMARK(BM_RmsRecordDraw);

// The same with levels that move from record to record, as a signal's do.
void BM_RmsRecordDrawMoving(benchmark::State& state) {
    const HWND hWnd = bench_window();
    Paint_LevelRMS(hWnd);
    LevelRMSState s;
    uint16_t step = 0;
    for (auto _ : state) {
        step = uint16_t((step + 37) % 1000);
        s.rmsleft = uint16_t(300 + step / 2), s.rmsright = uint16_t(800 - step / 3);
        s.peakleftmax = uint16_t(200 + step / 4), s.peakrightmax = uint16_t(300 + step / 5);
        s.peaklefthold = uint16_t(100 + step / 6), s.peakrighthold = uint16_t(150 + step / 7);
        draw_rms_levels(hWnd, s, false);
        forget_drawing(hWnd);
    }
}
BENCHMARK(BM_RmsRecordDrawMoving);

void BM_PeakRecordDraw(benchmark::State& state) {
    const HWND hWnd = bench_window();
    Paint_LevelPeak24(hWnd);
    LevelMeterState s;
    s.peakleftmax = 200, s.peakrightmax = 300, s.peaklefthold = 100, s.peakrighthold = 150;
    for (auto _ : state) {
        draw_peak_levels(hWnd, s, false);
        forget_drawing(hWnd);
    }
}
BENCHMARK(BM_PeakRecordDraw);

} // namespace

int main(int argc, char** argv) { return receive_bench::run(argc, argv); }
