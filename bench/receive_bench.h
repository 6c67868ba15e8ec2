// What the receive-path benchmarks share: the window they draw into, emptying the recorder's list,
// the CPU share at the line's rate, and the main that starts the drawing target chosen at build
// time (the headless recorder, or the Qt window's client image under the offscreen platform).
#pragma once

#ifndef KIV_BENCH_QT
#include "platform/headless/headless.h"
#endif
#include "platform/user.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace receive_bench {

constexpr double kLineBytesPerSecond = 480.0; // 4800 baud, 10 bits a byte

inline LRESULT window_proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return user::def_window_proc(hWnd, message, wParam, lParam);
}

// A shown window of width x height that draws nothing by itself.
inline HWND open_window(int16_t width, int16_t height) {
    user::register_class({"KIVBench", CS_HREDRAW | CS_VREDRAW, window_proc, nullptr, RGB(192, 192, 192), nullptr});
    const HWND hWnd = user::create_window("KIVBench", "bench", WS_OVERLAPPEDWINDOW, 0, 0, width, height, 0);
    user::show_window(hWnd, SW_SHOWNORMAL);
    return hWnd;
}

// The recorder keeps every primitive: empty its list now and then.
inline void forget_drawing(HWND hWnd) {
#ifndef KIV_BENCH_QT
    headless::clear_draw_ops(hWnd);
#else
    (void)hWnd;
#endif
}

// Bytes processed, and cpu_pct_at_480Bps: the percentage of one CPU the path takes at the line's
// rate.
inline void share_counter(benchmark::State& state, size_t bytes_per_iteration) {
    state.SetBytesProcessed(int64_t(state.iterations() * bytes_per_iteration));
    // percent = 100 * 480 * seconds per byte
    state.counters["cpu_pct_at_480Bps"] =
        benchmark::Counter(double(state.iterations() * bytes_per_iteration) / (100.0 * kLineBytesPerSecond),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The benchmarks' main: the application started, then prepare (when given), then the runs.
inline int run(int argc, char** argv, void (*prepare)() = nullptr) {
#ifdef KIV_BENCH_QT
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    user::init_application(argc, argv);
    if (prepare) prepare();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace receive_bench
