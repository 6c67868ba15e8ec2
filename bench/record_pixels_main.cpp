// Record to pixels: pairs kivunit's timeline with KIV1APP's KIV_PIXEL_PROBE samples and prints the
// time from each record's last byte leaving kivunit to its pixels in the window's image.
//   record_pixels NAME TIMELINE PROBE_SAMPLES
#include "record_pixels.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace record_pixels;

// Exits with 2 on a wrong argument count, 1 when an input cannot be opened, and 0 otherwise, even
// when no record could be paired.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s NAME TIMELINE PROBE_SAMPLES\n", argv[0]);
        return 2;
    }
    std::vector<Sent> sent;
    Samples samples;
    std::ifstream timeline(argv[2]), probe(argv[3]);
    if (!timeline || !probe) {
        std::fprintf(stderr, "%s: cannot read %s or %s\n", argv[0], argv[2], argv[3]);
        return 1;
    }
    // Chunks that are not records are kept too, in file order: pair() needs their bytes to rebuild
    // the link's stream before it can place the received bytes on it.
    for (std::string line; std::getline(timeline, line);) {
        Sent s;
        if (parse_timeline_line(line, s)) sent.push_back(std::move(s));
    }
    // Lines that are not samples are skipped, so the result is ignored. The order matters: a
    // "shown" line is refused unless the "draw" line it numbers came before it.
    for (std::string line; std::getline(probe, line);) parse_probe_line(line, samples);

    std::vector<double> shown, read, taken, after_take, draws, pixels;
    // One counter per Fate, indexed by the enumerator's value; a further Fate needs a longer
    // array.
    size_t fates[5] = {};
    for (const RecordResult& r : pair(sent, samples)) {
        ++fates[int(r.fate)];
        // The other fates leave shown_ms at 0, which would pull the medians down as if they were
        // instant frames.
        if (r.fate != Fate::Shown) continue;
        shown.push_back(r.shown_ms);
        read.push_back(r.read_ms);
        taken.push_back(r.taken_ms);
        // Subtracted per record, so its median need not equal the difference of the two medians
        // printed.
        after_take.push_back(r.shown_ms - r.taken_ms);
        draws.push_back(r.draws);
        pixels.push_back(double(r.pixels));
    }
    const char* name = argv[1];
    auto print = [name](const char* what, const std::vector<double>& v) {
        const Spread s = spread(v);
        std::printf("%s: %s: median %.2f ms, p90 %.2f ms, max %.2f ms\n", name, what, s.median, s.p90, s.max);
    };
    print("record to pixels", shown);
    print("  until the program took its last byte (the notification threshold's wait)", taken);
    print("  from that take to its pixels (parsing, drawing, painting, flushing)", after_take);
    print("  (until the driver read its last byte)", read);
    std::printf("%s:   records: %zu shown (a median of %.0f drawings over %.0f pixels each), %zu drew nothing, "
                "%zu drawn but never shown, %zu not taken, %zu not received\n",
                name, fates[int(Fate::Shown)], spread(draws).median, spread(pixels).median, fates[int(Fate::DrewNothing)],
                fates[int(Fate::NeverShown)], fates[int(Fate::NotTaken)], fates[int(Fate::NotReceived)]);
    return 0;
}
