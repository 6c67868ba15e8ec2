// Cost of the analyser's page and receive path on the headless recording target (analyser_bench)
// or the Qt window's client image under the offscreen platform (analyser_qt_bench): a full paint
// of a 1280 x 1024 window over a recording of 6000 steps (every step different, the worst case for
// the graph, and a quiet recording), the decoding with the drawing it asks for, and one new step's
// drawing. The counter cpu_pct_at_480Bps is the percentage of one CPU the receive path takes at
// the line's 480 bytes per second.
#include "analyser/analyser.h"
#include "analyser/analyser_draw.h"
#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "base/settings.h"
#include "base/program.h"
#include "receive_bench.h"
#include "unit/analyser_program.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using receive_bench::forget_drawing;
using receive_bench::share_counter;

// A 1280 x 1024 window with the analyser started and a display font that fills it.
HWND bench_window() {
    static HWND hWnd = 0;
    if (hWnd) return hWnd;
    hWnd = receive_bench::open_window(1280, 1024);
    program.hKIVWnd = hWnd;
    program.functsel = FUNC_ANALYSER;
    settings.lf = LOGFONT{};
    settings.lf.lfHeight = -28;
    std::strcpy(settings.lf.lfFaceName, "DejaVu Sans");
    settings.SafeMode = 0;
    Start_Analyser(hWnd);
    return hWnd;
}

// A stopped recording of 6000 steps at its end: every step different (busy) or all alike.
void recording(bool busy) {
    for (int s = 0; s < kRecordSteps; ++s) {
        uint8_t* e = step_entry(s);
        const uint16_t l = busy ? uint16_t((s * 37) % 3200) : 800, r = busy ? uint16_t((s * 53) % 3200) : 1200;
        e[0] = uint8_t(l >> 8), e[1] = uint8_t(l), e[2] = uint8_t(r >> 8), e[3] = uint8_t(r);
        e[4] = busy ? uint8_t((s * 7919) % 128 & 0x7F) : 0;
    }
    analyser.AcqState = kAcqStopped;
    analyser.Term = 5999;
    analyser.CurStep = 5999;
    analyser.ViewStart = 5700;
    analyser.ViewEnd = 6000;
    for (int i = 0; i < kErrorBits; ++i) analyser.ErrCount[i] = busy ? 100 : 0;
}

template <bool Busy>
void BM_PaintRecording(benchmark::State& state) {
    const HWND hWnd = bench_window();
    recording(Busy);
    for (auto _ : state) {
        Paint_Analyser(hWnd);
        forget_drawing(hWnd);
    }
}
BENCHMARK_TEMPLATE(BM_PaintRecording, true)->Name("BM_PaintBusyRecording")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PaintRecording, false)->Name("BM_PaintQuietRecording")->Unit(benchmark::kMillisecond);

// The graph's window alone, as a recording that passes the window's end redraws it.
void BM_TimeWindow(benchmark::State& state) {
    const HWND hWnd = bench_window();
    recording(true);
    Paint_Analyser(hWnd);
    for (auto _ : state) {
        gdi::HDC dc = gdi::get_dc(hWnd);
        Draw_TimeWindow(dc);
        gdi::release_dc(hWnd, dc);
        forget_drawing(hWnd);
    }
    state.SetLabel("busy");
}
BENCHMARK(BM_TimeWindow)->Unit(benchmark::kMillisecond);

// Records of a running recording, 20 a second of the unit's clock, with errors and levels.
std::vector<uint8_t> stream(int records) {
    std::vector<uint8_t> out;
    for (int n = 0; n < records; ++n) {
        const std::vector<uint8_t> r = unit::analyser_record(uint16_t((n * 97) % 3000), uint16_t((n * 31) % 3000),
                                                             uint8_t(n % 7 == 0 ? 8 : 0), 0, 0,
                                                             uint16_t(n * 8));
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Decoding with the drawing it asks for (the live meter every third record, two steps and the
// bar a second): 400 records, about 21 s of the unit's clock, then the recording starts over.
void BM_ReceiveAndDraw(benchmark::State& state) {
    const HWND hWnd = bench_window();
    const std::vector<uint8_t> bytes = stream(400);
    const MeterParams p = current_meter_params();
    AnalyserLive& s = analyser_rx;
    for (auto _ : state) {
        state.PauseTiming();
        Reset_Analyser(hWnd, 0);
        analyser.AcqState = kAcqRunning;
        Paint_Analyser(hWnd);
        forget_drawing(hWnd);
        state.ResumeTiming();
        for (uint8_t b : bytes) {
            if (analyser_byte(s, b, p)) draw_accepted(hWnd, s, accept_record(s, s.m.peaklefthi, s.m.peakrighthi, s.rectime));
            peak_fall(s.m, 2);
        }
        forget_drawing(hWnd);
    }
    share_counter(state, bytes.size());
}
BENCHMARK(BM_ReceiveAndDraw)->Unit(benchmark::kMillisecond);

void BM_DecodeOnly(benchmark::State& state) {
    const std::vector<uint8_t> bytes = stream(400);
    const MeterParams p;
    AnalyserLive s;
    for (auto _ : state) {
        for (uint8_t b : bytes) {
            benchmark::DoNotOptimize(analyser_byte(s, b, p));
            peak_fall(s.m, 2);
        }
    }
    share_counter(state, bytes.size());
}
BENCHMARK(BM_DecodeOnly);

// One new step: the step before and the new one with their texts and lamps, and the step bar.
void BM_NewStepDraw(benchmark::State& state) {
    const HWND hWnd = bench_window();
    recording(true);
    analyser.AcqState = kAcqRunning;
    analyser.CurStep = 150;
    analyser.ViewStart = 0;
    analyser.ViewEnd = 300;
    Paint_Analyser(hWnd);
    AcceptResult r;
    r.new_step = true;
    for (auto _ : state) {
        draw_accepted(hWnd, analyser_rx, r);
        forget_drawing(hWnd);
    }
}
BENCHMARK(BM_NewStepDraw)->Unit(benchmark::kMicrosecond);

void BM_LiveMeterDraw(benchmark::State& state) {
    const HWND hWnd = bench_window();
    Paint_Analyser(hWnd);
    AcceptResult r;
    r.draw_meter = true;
    analyser_rx.lampflags = 9;
    for (auto _ : state) {
        draw_accepted(hWnd, analyser_rx, r);
        forget_drawing(hWnd);
    }
}
BENCHMARK(BM_LiveMeterDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return receive_bench::run(argc, argv, reset_analyser_state); }
