// kivunit's own CPU share while each program streams its records at the full rate to a reader that
// takes them in blocks (as the program's serial driver does), and while it has nothing to send;
// over a pty, over RFC 2217 and through ser2net to the pty (where the unit polls the line settings,
// ser2net having turned their reports off). Prints figures with the load average beside them; asserts nothing.
//   unit_cpu_bench [SECONDS] [PROGRAM ...]   PROGRAM: power-on, idle, rms, peak, chstatus,
//                                             analyser, modifier, meterlab (default: all)
#include "base/program.h"
#include "base/settings.h"
#include "link/link.h"
#include "meterlab/meterlab.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/functions.h"
#include "tests/link/test_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace linktest;

namespace {

LRESULT proc(HWND h, UINT m, WPARAM w, LPARAM l) { return user::def_window_proc(h, m, w, l); }

// utime + stime of a process in seconds.
double process_cpu(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    buf[n] = 0;
    std::fclose(f);
    unsigned long utime = 0, stime = 0;
    if (const char* p = std::strrchr(buf, ')'))
        std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The main thread's time on a CPU in seconds, to the nanosecond (utime and stime count in ticks
// of 10 ms, charged to whoever runs when a tick comes).
double process_run_time(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
    unsigned long long ns = 0;
    if (f) {
        if (std::fscanf(f, "%llu", &ns) != 1) ns = 0;
        std::fclose(f);
    }
    return double(ns) * 1e-9;
}

std::string load_average() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    char a[16] = "?", b[16] = "?", c[16] = "?";
    if (f) {
        if (std::fscanf(f, "%15s %15s %15s", a, b, c) != 3) std::strcpy(a, "?");
        std::fclose(f);
    }
    return std::string(a) + " " + b + " " + c;
}

struct Program {
    const char* name;
    int function; // FUNC_*; -1: meterlab's program; -2: no boot at all
};
const Program kPrograms[] = {
    {"power-on", -2},           {"idle", FUNC_NONE},         {"rms", FUNC_RMS},
    {"peak", FUNC_PEAK},        {"chstatus", FUNC_CHSTATUS}, {"analyser", FUNC_ANALYSER},
    {"modifier", FUNC_MODIFIER}, {"meterlab", -1},
};

// Boots the program; true when its link is up (or nothing was to be booted).
bool start(const Program& p, HWND hwnd) {
    if (p.function == -2) return true;
    if (p.function == -1) return meterlab::StartCom(hwnd) == 0;
    program.functsel = uint16_t(p.function);
    return StartCom(hwnd, function_link(program.functsel)) == 0;
}

void stop(const Program& p) {
    if (p.function == -1) meterlab::EndComm();
    else if (p.function != -2) EndComm();
}

// The serial line between the program and the unit.
enum class Transport { Pty, Rfc2217, Ser2net };
const char* name_of(Transport t) {
    return t == Transport::Pty ? "pty" : t == Transport::Rfc2217 ? "rfc2217" : "ser2net";
}

void measure(const Program& p, Transport transport, double secs, HWND hwnd, const TempWindir& win) {
    std::vector<std::string> options;
    if (transport == Transport::Rfc2217) options = {"--listen", "tcp:0"};
    UnitProcess unit(win.path(), options);
    if (!unit.running()) {
        std::printf("%-9s kivunit did not start\n", p.name);
        return;
    }
    std::unique_ptr<Ser2net> server;
    if (transport == Transport::Ser2net) {
        server = std::make_unique<Ser2net>(win.path(), unit.link());
        if (!server->running()) {
            std::printf("%-9s ser2net did not start\n", p.name);
            return;
        }
        win.map_port_file(2, server->url());
    } else if (transport == Transport::Rfc2217) {
        win.map_port_file(2, unit.link());
    } else {
        win.map_port(2, unit.link());
    }
    if (!start(p, hwnd)) {
        std::printf("%-9s no answer\n", p.name);
        return;
    }
    // The reader takes what came every 20 ms, as a serial driver woken at its threshold would.
    const double cpu0 = process_cpu(unit.pid()), run0 = process_run_time(unit.pid());
    const auto t0 = std::chrono::steady_clock::now();
    size_t bytes = 0;
    uint8_t buf[4096];
    while (std::chrono::steady_clock::now() - t0 < std::chrono::duration<double>(secs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (serial_link.idComDev >= 0 && p.function != -2)
            for (int n; (n = comm::read_comm(serial_link.idComDev, buf, sizeof buf)) > 0;) bytes += size_t(n);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = process_cpu(unit.pid()) - cpu0, run = process_run_time(unit.pid()) - run0;
    std::printf("%-9s %-7s %6.2f %% of a core (ticks) %6.3f %% (run time)  %6.1f bytes/s  (load %s)\n", p.name,
                name_of(transport), 100.0 * cpu / wall, 100.0 * run / wall, double(bytes) / wall,
                load_average().c_str());
    std::fflush(stdout);
    stop(p);
}

} // namespace

int main(int argc, char** argv) {
    const double secs = argc > 1 ? std::atof(argv[1]) : 20.0;
    std::vector<const Program*> chosen;
    for (int i = 2; i < argc; ++i)
        for (const Program& p : kPrograms)
            if (std::strcmp(p.name, argv[i]) == 0) chosen.push_back(&p);
    if (argc <= 2)
        for (const Program& p : kPrograms) chosen.push_back(&p);

    TempWindir win;
    // meterlab reads its program from level16.dsk in the working directory.
    std::filesystem::copy_file(LEVEL16_DSK, win.path() + "/level16.dsk");
    const std::string cwd = std::filesystem::current_path().string();
    if (chdir(win.path().c_str()) != 0) return 1;
    headless::reset();
    user::register_class({"Bench", 0, proc, nullptr, 0, nullptr});
    HWND hwnd = user::create_window("Bench", "b", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0);
    std::strcpy(settings.COMBaud, "19200");
    std::printf("kivunit's CPU share, %.0f s per program, records taken every 20 ms\n", secs);
    for (Transport transport : {Transport::Pty, Transport::Rfc2217, Transport::Ser2net}) {
        if (transport == Transport::Ser2net && !Ser2net::missing().empty()) {
            std::printf("ser2net: %s\n", Ser2net::missing().c_str());
            continue;
        }
        for (const Program* p : chosen) measure(*p, transport, secs, hwnd, win);
    }
    headless::reset();
    [[maybe_unused]] int r = chdir(cwd.c_str());
    return 0;
}
