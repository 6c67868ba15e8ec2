// The paint probes of bench/whole_program. KIV_PAINT_PROBE: on stderr, the time from the program's
// load to the first painted frame of a window's client area, and at exit how many paints there were
// and how many pixels each copied on average. KIV_PIXEL_PROBE: when each drawing reached the window's
// image (platform/posix/pixel_probe.h). Figures, never tests.
#include "platform/qt/qt_internal.h"

#include <QRect>
#include <QRegion>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// --- The record-to-pixels probe (KIV_PIXEL_PROBE) ------------------------------------------------
// A drawing is shown once paints have covered all of its rectangle and the update that painted the
// last of it has ended.

namespace {

struct PendingDraw {
    long id;
    HWND h;
    QRegion left; // not painted yet
};
std::vector<PendingDraw> g_pending;

} // namespace

void note_drawn(HWND h, const QRegion& touched) {
    if (touched.isEmpty()) return; // nothing of it can be seen
    // A window that goes away leaves its drawings unpainted: keep a bounded number.
    if (g_pending.size() >= 4096) g_pending.erase(g_pending.begin());
    long long pixels = 0;
    for (const QRect& r : touched) pixels += (long long)r.width() * r.height();
    const long id = pixel_probe::note_drawn(pixels);
    g_pending.push_back({id, h, touched});
}

void note_painted(HWND h, const QRegion& painted) {
    for (PendingDraw& d : g_pending)
        if (d.h == h) d.left -= painted;
}

void note_flushed() {
    std::erase_if(g_pending, [](const PendingDraw& d) {
        if (!d.left.isEmpty()) return false;
        pixel_probe::note_shown(d.id);
        return true;
    });
}

} // namespace qtp
