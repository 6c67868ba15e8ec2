// The analyser's receive operation and demo tick, and the date of a recording's start.
#include "analyser/analyser.h"
#include "analyser/analyser_draw.h"
#include "analyser/analyser_record.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/user.h"
#include "shell/settings.h"
#include "shell/shell.h"

#include <ctime>

namespace {

void take_byte(HWND hWnd, uint8_t b, const MeterParams& p) {
    AnalyserLive& s = analyser_rx;
    if (analyser_byte(s, b, p)) {
        com.WatchdogCT = 0;
        const AcceptResult r = accept_record(s, s.m.peaklefthi, s.m.peakrighthi, s.rectime);
        draw_accepted(hWnd, s, r);
    }
    peak_fall(s.m, 2); // a falling bar falls by 0.05 dB per received byte
}

} // namespace

void Rec_Analyser(HWND hWnd) {
    if (settings.AlwaysTop) user::bring_to_top(shell.hKIVWnd);
    comm::get_comm_error(com.idComDev, nullptr);
    const MeterParams p = current_meter_params();
    uint8_t buffer[256];
    for (;;) {
        int n = comm::read_comm(com.idComDev, buffer, int(sizeof buffer));
        if (n < 0) {
            // An error was pending: the bytes were taken all the same; clear it and go on.
            comm::get_comm_error(com.idComDev, nullptr);
            n = -n > int(sizeof buffer) ? int(sizeof buffer) : -n;
        }
        if (n == 0) break;
        for (int i = 0; i < n; ++i) take_byte(hWnd, buffer[i], p);
    }
}

void Demo_Analyser(HWND hWnd) {
    if (settings.AlwaysTop) user::bring_to_top(shell.hKIVWnd);
    const AcceptResult r = analyser_demo_tick(analyser_demo, demo_random, current_meter_params());
    draw_accepted(hWnd, analyser_demo, r);
}

void Date_Text(char* buffer) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    date_text(local, buffer, 16);
}
