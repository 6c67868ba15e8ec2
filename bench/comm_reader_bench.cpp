// CPU taken by the serial driver's reader thread while nothing is to be done: an idle port, unread
// bytes below the notification threshold, a device that has gone away; and while a port floods it
// (the flood comes from a child process, so that this process's CPU is the driver's). Prints
// figures; asserts nothing (the tests count the reader's wake-ups instead).
#include "platform/comm.h"
#include "platform/posix/comm_reader.h"
#include "tests/link/flood_sources.h"
#include "tests/link/test_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace linktest;

namespace {

// CPU share of this process (the reader is its only busy thread) and wake-ups per second.
void measure(const char* what, int id, double secs) {
    const uint64_t woke0 = comm::reader_wakeups(id);
    const double cpu0 = cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(secs));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = cpu_seconds() - cpu0;
    const double woke = double(comm::reader_wakeups(id) - woke0);
    printf("%-34s %8.3f %% CPU %8.1f wake-ups/s  (tick %d ms)\n", what, 100.0 * cpu / wall, woke / wall,
           comm::kReaderTickMs);
}

// A flood source in a child process: make() builds it and returns the port map entry that reaches
// it; the child lives until the parent kills it (or ends).
class FloodChild {
public:
    explicit FloodChild(const std::function<std::string(std::shared_ptr<void>&)>& make) {
        int link[2];
        if (pipe(link) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(link[0]);
            std::shared_ptr<void> source;
            const std::string entry = make(source) + "\n";
            [[maybe_unused]] ssize_t w = write(link[1], entry.data(), entry.size());
            for (;;) pause();
        }
        close(link[1]);
        char buf[256];
        ssize_t n = read(link[0], buf, sizeof buf);
        close(link[0]);
        if (n > 1) entry_.assign(buf, size_t(n - 1));
    }
    ~FloodChild() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& entry() const { return entry_; }

private:
    pid_t pid_ = -1;
    std::string entry_;
};

// The reader's CPU while the port floods it, at 4800 baud, with the program draining the queue
// every 50 ms as the receive operations do.
void measure_flood(const char* what, TempWindir& win, const FloodChild& child, double secs) {
    if (child.entry().rfind("rfc2217://", 0) == 0) win.map_port_file(3, child.entry());
    else win.map_port(3, child.entry());
    const int id = comm::open_comm("COM3", 4096, 16);
    if (id < 0) {
        printf("%-34s cannot open the port\n", what);
        return;
    }
    comm::DCB dcb;
    comm::build_comm_dcb("COM3:4800,n,8,1", &dcb);
    comm::set_comm_state(&dcb);
    std::atomic<bool> done{false};
    std::thread program([&] {
        uint8_t buf[256];
        while (!done.load()) {
            while (comm::read_comm(id, buf, sizeof buf) != 0) {
            }
            comm::get_comm_error(id, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    measure(what, id, secs);
    done.store(true);
    program.join();
    printf("%-34s %8.1f kB lost to the line's rate or the full queue\n", "", comm::bytes_lost(id) / 1000.0);
    comm::close_comm(id);
}

} // namespace

int main(int argc, char** argv) {
    const double secs = argc > 1 ? atof(argv[1]) : 2.0;
    TempWindir win;
    printf("The serial driver's reader over a pty, %.1f s each\n", secs);
    {
        PtyPair pty;
        win.map_port(3, pty.slave());
        const int id = comm::open_comm("COM3", 4096, 16);
        if (id < 0) {
            fprintf(stderr, "cannot open the pty\n");
            return 1;
        }
        measure("idle port", id, secs);
        comm::enable_comm_notification(id, 1, 14, -1);
        pty.write_master(std::string(5, 'x'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        measure("5 unread bytes, threshold 14", id, secs);
        pty.close_master();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        measure("device gone (hang-up)", id, secs);
        comm::close_comm(id);
    }
    {
        FloodChild child([](std::shared_ptr<void>& keep) {
            auto pty = std::make_shared<FloodingPty>();
            keep = pty;
            return pty->slave();
        });
        measure_flood("pty flooding random bytes", win, child, secs);
    }
    for (Flood kind : {Flood::RandomBytes, Flood::Negotiations}) {
        FloodChild child([kind](std::shared_ptr<void>& keep) {
            auto server = std::make_shared<FloodServer>(kind);
            keep = server;
            return server->url();
        });
        measure_flood(kind == Flood::RandomBytes ? "server flooding random bytes" : "server flooding negotiations", win,
                      child, secs);
    }
    return 0;
}
