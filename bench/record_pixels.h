// Pairs the records kivunit sent (its timeline's "sent" events) with the pixels KIV1APP showed for
// them (the samples of its KIV_PIXEL_PROBE): the figures of bench/record_pixels.
//
// A record's pixels are the drawings the program made after it took the record's last byte from
// the driver and before it took any further byte; they are shown when the last of them is in the
// window's image. A record after which nothing was drawn (its values changed nothing on screen, or
// the function draws only some records) has no pixels: it is counted apart, never as a fast frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace record_pixels {

// All times are CLOCK_MONOTONIC nanoseconds; offsets count bytes from the start of a stream.
struct Sent { // a chunk kivunit gave to the link
    std::string what;
    std::vector<uint8_t> bytes;
    long long end = -1;     // link offset after its last byte (-1: not written)
    long long written = -1; // when the write that carried its last byte returned
};
struct Rx { // bytes the driver read and queued
    long long t = 0;
    long long end = 0; // offset in the received stream after them
    std::vector<uint8_t> bytes;
};
struct Take { // the program took bytes from the driver's queue
    long long t = 0;
    long long end = 0; // received-stream offset after the last byte taken
};
struct Draw { // a drawing context released on a window
    long id = 0;
    long long t = 0;
    long long taken = 0; // the Take end when it was drawn
    long long pixels = 0;
    long long shown = -1; // when all of it was in the window's image (-1: never)
};
struct Samples {
    std::vector<Rx> rx;
    std::vector<Take> takes;
    std::vector<Draw> draws;
};

// One line of each file; false for a line that is not such a sample (it is skipped).
bool parse_timeline_line(const std::string& line, Sent& out);
bool parse_probe_line(const std::string& line, Samples& samples);

// The link offset of every received byte (-1: not found on the link). Bytes the PC's input flush
// discarded before the driver read them leave gaps, found by matching the received bytes against
// the link's.
std::vector<long long> link_offsets(const std::vector<Sent>& sent, const std::vector<Rx>& rx);

enum class Fate { Shown, DrewNothing, NeverShown, NotTaken, NotReceived };

struct RecordResult {
    Fate fate = Fate::NotReceived;
    double read_ms = 0, taken_ms = 0, shown_ms = 0; // from the write of its last byte
    int draws = 0;
    long long pixels = 0;
};

// The fate of every record ("what" == "record") in `sent`, in order.
std::vector<RecordResult> pair(const std::vector<Sent>& sent, const Samples& samples);

struct Spread {
    size_t n = 0;
    double median = 0, p90 = 0, max = 0;
};
Spread spread(std::vector<double> values); // p90: nearest rank

} // namespace record_pixels
