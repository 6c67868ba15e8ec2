// The events of completed steps.
#include "kivmon/step_watch.h"

#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"

#include <cmath>

// Turns the entries of completed steps into events by comparing each entry with the state left by
// earlier ones. An entry holds two big-endian levels and a flag byte. Gaps are settled first, then
// interface errors, overs and silence, so events of one step come out in that order. Steps must be
// passed in ascending order with the same state.
const char* const kInterfaceErrorNames[kInterfaceErrors] = {"no_lock", "biphase", "parity", "crc", "validity"};
const char* const kChannelNames[2] = {"left", "right"};

uint16_t level_of_db(double db) {
    // Levels count 1/40 dB downwards: -60 dB gives 2400, anything above 0 dB gives 0, and -150 dB
    // or lower gives 6000.
    const double units = std::round(-db * 40.0);
    return uint16_t(units < 0 ? 0 : units > 6000 ? 6000 : units);
}

void watch_step(WatchState& s, const WatchParams& p, int64_t step, const uint8_t* entry, std::vector<WatchEvent>& out) {
    const uint16_t level[2] = {uint16_t(entry[0] << 8 | entry[1]), uint16_t(entry[2] << 8 | entry[3])};
    const uint8_t flags = entry[4];
    if (level[0] == kNoStepData) {
        // Only the first step of a gap reports, and without p.gaps gap_since stays -1, which keeps
        // link_back quiet too.
        if (p.gaps && s.gap_since < 0) {
            s.gap_since = step;
            out.push_back({"link_lost", nullptr, nullptr, step, step});
        }
        return;
    }
    if (s.gap_since >= 0) {
        out.push_back({"link_back", nullptr, nullptr, step, s.gap_since});
        s.gap_since = -1;
    }
    for (int e = 0; e < kInterfaceErrors; ++e) {
        const bool on = flags >> e & 1;
        if (on != s.error_on[e])
            out.push_back({on ? "error_start" : "error_end", "error", kInterfaceErrorNames[e], step, step});
        s.error_on[e] = on;
    }
    const uint8_t over_bits[2] = {kOverLeftBit, kOverRightBit};
    for (int c = 0; c < 2; ++c) {
        const bool on = flags & over_bits[c];
        if (on != s.over_on[c]) out.push_back({on ? "over_start" : "over_end", "channel", kChannelNames[c], step, step});
        s.over_on[c] = on;
    }
    for (int c = 0; c < 2; ++c) {
        if (level[c] > p.silence_level) {
            if (s.quiet_since[c] < 0) s.quiet_since[c] = step;
            // Both ends count: quiet since step 5 with silence_steps 10 reports at step 14.
            if (!s.silent[c] && step - s.quiet_since[c] + 1 >= p.silence_steps) {
                s.silent[c] = true;
                out.push_back({"silence_start", "channel", kChannelNames[c], step, s.quiet_since[c]});
            }
        } else {
            s.quiet_since[c] = -1;
            if (s.silent[c]) out.push_back({"silence_end", "channel", kChannelNames[c], step, step});
            s.silent[c] = false;
        }
    }
}
