// Samples of the record-to-pixels probe, kept in memory and written at exit: "rx NS OFFSET HEX",
// "take NS OFFSET", "draw ID NS TAKEN PIXELS", "shown ID NS", NS on CLOCK_MONOTONIC (kivunit's clock).
#include "platform/posix/pixel_probe.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

namespace pixel_probe {

const bool on = std::getenv("KIV_PIXEL_PROBE") != nullptr;

namespace {

long long now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

struct Samples {
    std::mutex m; // the reader threads add to them too
    std::string lines;
    long long received = 0, taken = 0;
    long draws = 0;
    bool written = false; // at exit: later samples are dropped
};
// Never destroyed: a port's reader may still run while the program exits.
Samples& g_samples = *new Samples;

struct WriteAtExit {
    ~WriteAtExit() {
        if (!on) return;
        std::lock_guard<std::mutex> lock(g_samples.m);
        g_samples.written = true;
        const char* path = std::getenv("KIV_PIXEL_PROBE");
        FILE* f = path && *path ? std::fopen(path, "w") : stderr;
        if (!f) return;
        std::fwrite(g_samples.lines.data(), 1, g_samples.lines.size(), f);
        if (f != stderr) std::fclose(f);
    }
} g_write_at_exit;

} // namespace

void note_received(const uint8_t* data, size_t n) {
    if (n == 0) return;
    const long long t = now_ns();
    static const char digits[] = "0123456789abcdef";
    std::lock_guard<std::mutex> lock(g_samples.m);
    if (g_samples.written) return;
    g_samples.received += (long long)n;
    char head[64];
    std::snprintf(head, sizeof head, "rx %lld %lld ", t, g_samples.received);
    std::string& l = g_samples.lines;
    l += head;
    for (size_t i = 0; i < n; ++i) {
        l += digits[data[i] >> 4];
        l += digits[data[i] & 15];
    }
    l += '\n';
}

void note_taken(size_t left_in_queue) {
    const long long t = now_ns();
    std::lock_guard<std::mutex> lock(g_samples.m);
    if (g_samples.written) return;
    const long long offset = g_samples.received - (long long)left_in_queue;
    if (offset <= g_samples.taken) return; // nothing new
    g_samples.taken = offset;
    char line[64];
    std::snprintf(line, sizeof line, "take %lld %lld\n", t, offset);
    g_samples.lines += line;
}

long note_drawn(long long pixels) {
    const long long t = now_ns();
    std::lock_guard<std::mutex> lock(g_samples.m);
    if (g_samples.written) return 0;
    const long id = ++g_samples.draws;
    char line[96];
    std::snprintf(line, sizeof line, "draw %ld %lld %lld %lld\n", id, t, g_samples.taken, pixels);
    g_samples.lines += line;
    return id;
}

void note_shown(long drawn) {
    const long long t = now_ns();
    std::lock_guard<std::mutex> lock(g_samples.m);
    if (g_samples.written) return;
    char line[64];
    std::snprintf(line, sizeof line, "shown %ld %lld\n", drawn, t);
    g_samples.lines += line;
}

} // namespace pixel_probe
