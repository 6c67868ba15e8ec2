// Time of one start of the largest program (reset to answer) against kivunit at 9600 and 19200
// baud, beside the wire time of a real port plus the fixed waits. Prints figures; asserts nothing.
#include "base/settings.h"
#include "link/images.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "shell/shell.h"
#include "tests/link/test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace linktest;

namespace {

LRESULT proc(HWND h, UINT m, WPARAM w, LPARAM l) { return user::def_window_proc(h, m, w, l); }

struct Figures {
    double min = 1e9, max = 0, sum = 0;
    int n = 0;
    void add(double v) {
        min = std::min(min, v);
        max = std::max(max, v);
        sum += v;
        ++n;
    }
    double mean() const { return n ? sum / n : 0; }
};

} // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? atoi(argv[1]) : 5;
    TempWindir win;
    UnitProcess unit(win.path());
    if (!unit.running()) {
        fprintf(stderr, "kivunit did not start\n");
        return 1;
    }
    win.map_port(2, unit.link());
    headless::reset();
    user::register_class({"Bench", 0, proc, nullptr, 0, nullptr});
    HWND hwnd = user::create_window("Bench", "b", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0);
    program.functsel = FUNC_RMS; // the largest program
    const double bytes = RmsImage.length;

    printf("One start of the RMS program (%d bytes) over a pty against kivunit, %d runs each\n", int(bytes), runs);
    printf("%-6s %-26s %-26s %-14s %s\n", "baud", "StartCom ms min/mean/max", "reset to answer ms", "download ms", "real port: waits + wire");
    for (const char* baud : {"9600", "19200"}) {
        strcpy(settings.COMBaud, baud);
        Figures call, unit_side, download;
        for (int r = 0; r < runs; ++r) {
            size_t from = unit.timeline().size();
            uint32_t t0 = kernel::get_tick_count();
            if (StartLink(hwnd, function_link(program.functsel)) != 0) {
                fprintf(stderr, "no answer\n");
                return 1;
            }
            uint32_t t1 = kernel::get_tick_count();
            unit.wait_event([](const Event& e) { return e.at("ev") == "sent"; }, 2000, from);
            EndComm();
            call.add(t1 - t0);
            double reset_start = NAN, answer = NAN;
            auto tl = unit.timeline();
            for (size_t i = from; i < tl.size(); ++i) {
                if (std::isnan(reset_start) && tl[i]["ev"] == "reset")
                    reset_start = num(tl[i], "t") - num(tl[i], "ms") / 1000.0;
                if (std::isnan(answer) && tl[i]["ev"] == "sent") answer = num(tl[i], "t");
                if (tl[i]["ev"] == "boot") download.add(num(tl[i], "ms"));
            }
            unit_side.add((answer - reset_start) * 1000.0);
        }
        // A real port: 11 bit times per byte (8N2), the reset pulse and the wait after it, the wait
        // after the download, and two answer bytes at 4800 baud (10 bit times each).
        double wire = bytes * 11.0 * 1000.0 / atof(baud);
        double real = 56 + 56 + wire + 56 + 2 * 10.0 * 1000.0 / 4800;
        char a[40], b[40], c[24];
        snprintf(c, sizeof c, "%.1f", download.mean());
        snprintf(a, sizeof a, "%.0f / %.1f / %.0f", call.min, call.mean(), call.max);
        snprintf(b, sizeof b, "%.1f / %.1f / %.1f", unit_side.min, unit_side.mean(), unit_side.max);
        printf("%-6s %-26s %-26s %-14s %.0f (wire %.0f)\n", baud, a, b, c, real, wire);
    }
    headless::reset();
    return 0;
}
