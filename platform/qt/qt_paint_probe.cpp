// The paint probe, off unless KIV_PAINT_PROBE is set: on stderr, the time from the program's load to
// the first painted frame of a window's client area, and at exit how many paints there were and
// how many pixels each copied on average (a figure of bench/whole_program, never of the tests).
#include "platform/qt/qt_internal.h"

#include <QRect>
#include <QRegion>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace qtp {
namespace {

const auto g_loaded = std::chrono::steady_clock::now();

struct Probe {
    bool on = std::getenv("KIV_PAINT_PROBE") != nullptr;
    bool first_seen = false;
    unsigned long paints = 0;
    double pixels = 0;
    ~Probe() {
        if (on && paints)
            std::fprintf(stderr, "paint probe: %lu paints, %.0f pixels each on average\n", paints, pixels / double(paints));
    }
};
Probe g_probe;

} // namespace

void paint_probe(const QRegion& painted) {
    if (!g_probe.on) return;
    ++g_probe.paints;
    for (const QRect& r : painted) g_probe.pixels += double(r.width()) * double(r.height());
    if (g_probe.first_seen) return;
    g_probe.first_seen = true;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_loaded).count();
    std::fprintf(stderr, "paint probe: first frame painted %.1f ms after the program was loaded\n", ms);
}

} // namespace qtp
