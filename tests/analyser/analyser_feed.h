// Feeding the analyser's decoder in tests: records made by kivunit's own encoder, through the
// record decoder and the accepted-record steps, as the receive operation does without drawing.
#pragma once

#include "analyser/analyser_record.h"
#include "unit/analyser_program.h"

#include <vector>

namespace antest {

struct Fed {
    int accepted = 0;
    int new_steps = 0, window_moves = 0, full = 0, meters = 0;
};

inline Fed feed(AnalyserLive& s, const std::vector<uint8_t>& bytes, MeterParams p = MeterParams{}) {
    Fed f;
    for (uint8_t b : bytes) {
        if (analyser_byte(s, b, p)) {
            ++f.accepted;
            const AcceptResult r = accept_record(s, s.m.peaklefthi, s.m.peakrighthi, s.rectime);
            f.new_steps += r.new_step;
            f.window_moves += r.window_moved;
            f.full += r.full;
            f.meters += r.draw_meter;
        }
        peak_fall(s.m, 2);
    }
    return f;
}

// One record of the unit: levels, error bits, full-scale counts, time stamp.
inline std::vector<uint8_t> record(uint16_t stamp, uint8_t errors = 0, uint16_t left = 400, uint16_t right = 800,
                                   uint16_t overleft = 0, uint16_t overright = 0) {
    return unit::analyser_record(left, right, errors, overleft, overright, stamp);
}

// The stamp at which a recording started at stamp base reaches second `seconds` (just past it).
inline uint32_t stamp_at(double seconds, uint32_t base = 0) { return base + uint32_t(seconds / 0.0065536) + 1; }

} // namespace antest
