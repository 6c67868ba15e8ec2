// What a recording's completed steps say, as events: the onsets and ends of each interface error,
// of the overs and of silence per channel, and (for a file) the runs of steps without data. A step
// without data leaves every state as it was: it says nothing about the signal.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kInterfaceErrors = 5; // no lock, bi-phase, parity, CRC, validity: error bits 0 ... 4
extern const char* const kInterfaceErrorNames[kInterfaceErrors]; // "no_lock", "biphase", ...
extern const char* const kChannelNames[2];                       // "left", "right"

struct WatchParams {
    uint16_t silence_level = 2400; // a level value above this (quieter than -60 dB) is silent
    int64_t silence_steps = 10;    // silent that many steps in a row: silence
    bool gaps = false;             // report runs of steps without data (link_lost, link_back)
};

struct WatchState {
    bool error_on[kInterfaceErrors] = {};
    bool over_on[2] = {};
    int64_t quiet_since[2] = {-1, -1}; // first step of the current silent run, -1 when loud
    bool silent[2] = {};
    int64_t gap_since = -1; // first step of the current run without data
};

struct WatchEvent {
    const char* event;  // "error_start", "over_end", "silence_start", "link_lost", ...
    const char* key;    // "error" or "channel"; nullptr for a gap
    const char* what;   // the error's or the channel's name
    int64_t step;       // the step that shows it
    int64_t since;      // silence_start: the first silent step; link_back: the first step without data
};

// Watches one completed step (entry: the 5 bytes of a step entry) and appends what it shows.
void watch_step(WatchState& state, const WatchParams& params, int64_t step, const uint8_t* entry,
                std::vector<WatchEvent>& out);
// A level value for a level in dB below full scale: -60 gives 2400.
uint16_t level_of_db(double db);
