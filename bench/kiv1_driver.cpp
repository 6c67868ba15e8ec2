// KIV1APP run in process by a driver instead of a user, for the whole-program figures and the
// soak run: the driver picks a function, starts and saves recordings, and samples the process.
//   kiv1_driver cpu FUNCTION SECONDS   CPU share, resident memory and descriptors while FUNCTION
//                                      (rms, peak, analyser, chstatus, modifier, none) runs
//   kiv1_driver soak SECONDS DIR       analyser recordings one after the other, each saved into
//                                      DIR; a sample a minute; fails on growth, on a recording that
//                                      is not full or not saved, on a lost step
// The unit and the port map are the caller's (KIV1_WINDIR). Prints figures; exits 1 on a failure.
#include "analyser/analyser.h"
#include "analyser/analyser_state.h"
#include "document/file_commands.h"
#include "base/file_state.h"
#include "bench/qt_buttons.h"
#include "base/program.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/posix/comm_reader.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "shell/shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double wall = 0, cpu = 0; // seconds
    long rss_kb = 0;
    int fds = 0;
    int event_fds = 0; // event counters: Qt gives each thread with an event loop one
    int threads = 0;
    long long switches = 0;     // context switches of all threads: how often the process woke
    uint64_t reader_wakeups = 0; // the serial driver's reader thread
    // Descriptors that no thread explains: files, sockets, pipes, the port.
    int other_fds() const { return fds - event_fds; }
};

Sample sample(Clock::time_point t0) {
    Sample s;
    s.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (std::FILE* f = std::fopen("/proc/self/stat", "r")) {
        char buf[1024];
        size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        buf[n] = 0;
        std::fclose(f);
        // Fields after the command's closing parenthesis: utime is the 14th field, stime the 15th.
        if (const char* p = std::strrchr(buf, ')')) {
            unsigned long utime = 0, stime = 0;
            std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
            s.cpu = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
        }
    }
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmRSS:", 6) == 0) s.rss_kb = std::atol(line + 6);
            else if (std::strncmp(line, "Threads:", 8) == 0) s.threads = std::atoi(line + 8);
        std::fclose(f);
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    s.switches = use.ru_nvcsw + use.ru_nivcsw;
    s.reader_wakeups = comm::reader_wakeups(serial_link.idComDev);
    if (DIR* d = opendir("/proc/self/fd")) {
        while (const dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            char link[300], target[64] = {};
            std::snprintf(link, sizeof link, "/proc/self/fd/%s", e->d_name);
            const ssize_t n = readlink(link, target, sizeof target - 1);
            if (n < 0) continue; // the directory's own descriptor, closed meanwhile
            ++s.fds;
            if (std::strcmp(target, "anon_inode:[eventfd]") == 0) ++s.event_fds;
        }
        closedir(d);
        --s.fds; // the directory itself
    }
    return s;
}

using bench::click;

uint16_t function_command(const std::string& name) {
    if (name == "rms") return IDM_RMS;
    if (name == "peak") return IDM_PEAK;
    if (name == "analyser") return IDM_ANALYSER;
    if (name == "chstatus") return IDM_CHSTATUS;
    if (name == "modifier") return IDM_MODIFIER;
    return IDM_NOOP;
}

// Steps of the recording that hold data: every step of a full recording does when no record was
// lost for longer than a step.
int steps_with_data() {
    int n = 0;
    for (int i = 0; i < kRecordSteps; ++i) {
        const uint8_t* e = step_entry(i);
        if (!(e[0] == 0xFF && e[1] == 0xFF)) ++n;
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point t0 = Clock::now();
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s cpu FUNCTION SECONDS | soak SECONDS DIR\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const bool soak = mode == "soak";
    const std::string function = soak ? "analyser" : argv[2];
    const double seconds = std::atof(soak ? argv[2] : argv[3]);
    const std::string dir = soak ? argv[3] : "";

    user::init_application(argc, argv);
    int failures = 0, recordings = 0, phase = 0;
    Sample start{}, last{}, first_minute{}; // first_minute: the first sample after the first save
    Clock::time_point running_since{};
    double next_minute = 60;

    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (bench::answer_modal(true)) return;
        const HWND h = program.hKIVWnd;
        if (!h) return;
        const double now = std::chrono::duration<double>(Clock::now() - t0).count();
        if (phase == 0) { // the window is up: start the function
            user::post_message(h, WM_COMMAND, function_command(function), 0);
            phase = 1;
            return;
        }
        if (phase == 1) {
            if (function == "analyser" && !click("Start")) return;
            start = sample(t0);
            running_since = Clock::now();
            std::printf("%s running after %.3f s\n", function.c_str(), now);
            phase = 2;
            return;
        }
        const double ran = std::chrono::duration<double>(Clock::now() - running_since).count();
        if (soak && analyser.AcqState == kAcqStopped) { // full: save, reset, start again
            const int steps = steps_with_data();
            char name[64];
            std::snprintf(name, sizeof name, "soak-%03d.erl", recordings + 1);
            const std::string path = dir + "/" + name;
            std::snprintf(files.CurFileName, sizeof files.CurFileName, "%s", name);
            std::snprintf(files.CurPathName, sizeof files.CurPathName, "%s", path.c_str());
            const bool saved = FileSave(h, 0) == 1;
            ++recordings;
            std::printf("recording %d: %d of %d steps with data, %s\n", recordings, steps, kRecordSteps,
                        saved ? "saved" : "NOT SAVED");
            if (!saved || steps < kRecordSteps) ++failures;
            click("Reset");
            phase = 3;
            return;
        }
        if (phase == 3) { // Start a tick after Reset, as a user would: records come in between
            if (click("Start")) phase = 2;
            return;
        }
        if (soak && ran >= next_minute) {
            Sample s = sample(t0);
            // The warm-up ends with the first save (the file code opens what it needs once).
            if (first_minute.wall == 0 && recordings > 0) first_minute = s;
            std::printf("minute %3.0f: rss %ld kB, cpu %.2f %% of a core, %d descriptors (%d other than event "
                        "counters), %d threads, %d recordings\n",
                        ran / 60, s.rss_kb, 100 * (s.cpu - last.cpu) / (s.wall - last.wall), s.fds, s.other_fds(),
                        s.threads, recordings);
            last = s;
            next_minute += 60;
            std::fflush(stdout);
        }
        if (ran < seconds) return;
        Sample end = sample(t0);
        std::printf("%s: cpu %.2f %% of a core over %.0f s, rss %ld kB, %d descriptors\n", function.c_str(),
                    100 * (end.cpu - start.cpu) / (end.wall - start.wall), end.wall - start.wall, end.rss_kb, end.fds);
        const double span = end.wall - start.wall;
        std::printf("%s: wake-ups %.1f per s (the process's threads), the serial reader %.1f per s\n",
                    function.c_str(), double(end.switches - start.switches) / span,
                    double(comm::reader_wakeups(serial_link.idComDev) - start.reader_wakeups) / span);
        if (soak) {
            std::printf("recordings: %d\n", recordings);
            if (first_minute.wall > 0) {
                const double growth = double(end.rss_kb - first_minute.rss_kb) / double(first_minute.rss_kb);
                std::printf("rss growth since the first saved recording: %.1f %%, descriptors %d -> %d "
                            "(other than threads' event counters %d -> %d), threads %d -> %d\n",
                            100 * growth, first_minute.fds, end.fds, first_minute.other_fds(), end.other_fds(),
                            first_minute.threads, end.threads);
                // Qt's drawing spreads large fills over a pool of worker threads, each with its
                // event counter; the pool grows to its bound as it is used and is not a leak. A
                // descriptor that no thread explains, or a thread beyond that bound, is.
                const bool fds_grew = end.other_fds() > first_minute.other_fds() ||
                                      end.event_fds - end.threads > first_minute.event_fds - first_minute.threads;
                const bool threads_grew = end.threads > first_minute.threads + QThread::idealThreadCount();
                if (growth > 0.10 || fds_grew || threads_grew) ++failures;
            }
            if (recordings == 0) ++failures;
        }
        std::printf("%s\n", failures ? "FAILED" : "ok");
        std::fflush(stdout);
        QApplication::exit(failures ? 1 : 0);
    });
    driver.start(200);
    last = sample(t0);
    int code = WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
    return failures ? 1 : code;
}
