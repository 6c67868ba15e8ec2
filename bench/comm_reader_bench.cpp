// CPU taken by the serial driver's reader thread while nothing is to be done: an idle port, unread
// bytes below the notification threshold, a device that has gone away. Prints figures; asserts
// nothing (the tests count the reader's wake-ups instead).
#include "platform/comm.h"
#include "platform/posix/comm_reader.h"
#include "tests/link/test_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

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
    return 0;
}
