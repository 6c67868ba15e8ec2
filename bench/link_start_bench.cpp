// Time of one start of the largest program (reset to answer) against kivunit at 9600 and 19200
// baud, over a pty, over RFC 2217 and through ser2net, beside the wire time of a real port plus
// the fixed waits. Prints figures; asserts nothing.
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
#include <memory>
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

// The serial line the start goes over.
enum class Transport { Pty, Rfc2217, Ser2net };
const char* name_of(Transport t) {
    return t == Transport::Pty ? "pty" : t == Transport::Rfc2217 ? "rfc2217" : "ser2net";
}

} // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? atoi(argv[1]) : 5;
    TempWindir win;
    headless::reset();
    user::register_class({"Bench", 0, proc, nullptr, 0, nullptr});
    HWND hwnd = user::create_window("Bench", "b", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0);
    program.functsel = FUNC_RMS; // the largest program
    const double bytes = RmsImage.length;

    printf("One start of the RMS program (%d bytes) against kivunit, %d runs each: over a pty, over\n"
           "RFC 2217 on loopback (kivunit --listen), and through ser2net to kivunit's pty (one address\n"
           "for all its runs: the first start waits once for an acknowledgement of DTR it does not give)\n",
           int(bytes), runs);
    printf("%-8s %-6s %-26s %-26s %-14s %s\n", "line", "baud", "StartCom ms min/mean/max", "reset to answer ms",
           "download ms", "real port: waits + wire");
    for (Transport transport : {Transport::Pty, Transport::Rfc2217, Transport::Ser2net}) {
        if (transport == Transport::Ser2net && !Ser2net::missing().empty()) {
            printf("%-8s %s\n", name_of(transport), Ser2net::missing().c_str());
            continue;
        }
        // ser2net at one address, as a device server stays at its own: the first start of the run
        // waits once for an acknowledgement of DTR that this server does not give.
        int server_port = 0;
        for (const char* baud : {"9600", "19200"}) {
            strcpy(settings.COMBaud, baud);
            Figures call, unit_side, download;
            for (int r = 0; r < runs; ++r) {
                // A fresh unit each run: through ser2net no reset reaches it, so each start is
                // made from its power-on state.
                std::vector<std::string> options;
                if (transport == Transport::Rfc2217) options = {"--listen", "tcp:0"};
                UnitProcess unit(win.path(), options);
                std::unique_ptr<Ser2net> server;
                if (!unit.running()) {
                    fprintf(stderr, "kivunit did not start\n");
                    return 1;
                }
                if (transport == Transport::Pty) {
                    win.map_port(2, unit.link());
                } else if (transport == Transport::Rfc2217) {
                    win.map_port_file(2, unit.link());
                } else {
                    server = std::make_unique<Ser2net>(win.path(), unit.link(), server_port);
                    server_port = server->port();
                    if (!server->running()) {
                        fprintf(stderr, "ser2net did not start\n");
                        return 1;
                    }
                    win.map_port_file(2, server->url());
                }
                uint32_t t0 = kernel::get_tick_count();
                int16_t started = StartLink(hwnd, function_link(program.functsel));
                if (started != 0 || !serial_link.RS232activ) {
                    fprintf(stderr, "%s at %s baud: no answer\n", name_of(transport), baud);
                    return 1;
                }
                uint32_t t1 = kernel::get_tick_count();
                unit.wait_event([](const Event& e) { return e.at("ev") == "sent"; }, 2000);
                EndComm();
                call.add(t1 - t0);
                double reset_start = NAN, answer = NAN;
                for (Event& e : unit.timeline()) {
                    if (std::isnan(reset_start) && e["ev"] == "reset") reset_start = num(e, "t") - num(e, "ms") / 1000.0;
                    if (std::isnan(answer) && e["ev"] == "sent") answer = num(e, "t");
                    if (e["ev"] == "boot" && e["ok"] == "true") download.add(num(e, "ms"));
                }
                if (!std::isnan(reset_start)) unit_side.add((answer - reset_start) * 1000.0);
            }
            // A real port: 11 bit times per byte (8N2), the reset pulse and the wait after it, the
            // wait after the download, and two answer bytes at 4800 baud (10 bit times each).
            double wire = bytes * 11.0 * 1000.0 / atof(baud);
            double real = 56 + 56 + wire + 56 + 2 * 10.0 * 1000.0 / 4800;
            char a[40], b[40], c[24];
            snprintf(c, sizeof c, "%.1f", download.mean());
            snprintf(a, sizeof a, "%.0f / %.1f / %.0f", call.min, call.mean(), call.max);
            if (unit_side.n)
                snprintf(b, sizeof b, "%.1f / %.1f / %.1f", unit_side.min, unit_side.mean(), unit_side.max);
            else
                snprintf(b, sizeof b, "(no reset seen)");
            printf("%-8s %-6s %-26s %-26s %-14s %.0f (wire %.0f)\n", name_of(transport), baud, a, b, c, real, wire);
        }
    }
    headless::reset();
    return 0;
}
