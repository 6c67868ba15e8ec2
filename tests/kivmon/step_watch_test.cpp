// The events of completed steps: errors, overs, silence and gaps.
#include "kivmon/step_watch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One step in readable form; watch() packs it into the five bytes that watch_step takes. Levels
// count 40 to the dB below full scale, so a larger number is a quieter step.
struct Step {
    uint16_t left, right;
    uint8_t flags;
};
constexpr Step kNoData{65535, 65535, 0};

// Each call begins with a fresh WatchState and numbers its steps from 0, so the step numbers in
// the expected text are indexes into the list.
std::string watch(const std::vector<Step>& steps, WatchParams p = {}) {
    WatchState s;
    std::vector<WatchEvent> events;
    for (size_t i = 0; i < steps.size(); ++i) {
        // The high byte goes first: 800 is 0x0320 and becomes 03 20.
        const uint8_t e[5] = {uint8_t(steps[i].left >> 8), uint8_t(steps[i].left), uint8_t(steps[i].right >> 8),
                              uint8_t(steps[i].right), steps[i].flags};
        watch_step(s, p, int64_t(i), e, events);
    }
    std::string out;
    for (const WatchEvent& e : events) {
        out += std::to_string(e.step) + " " + e.event;
        if (e.what) out += std::string(" ") + e.what;
        if (e.since != e.step) out += " since " + std::to_string(e.since);
        out += "\n";
    }
    return out;
}

TEST(StepWatch, ErrorsStartAndEndAtTheirStepsAndStepsWithoutDataSayNothing) {
    // Crc (8) runs from step 1 across the gap at step 2, so step 3 starts only no_lock (1).
    EXPECT_EQ(watch({{800, 800, 0}, {800, 800, 8}, kNoData, {800, 800, 8 | 1}, {800, 800, 1}, {800, 800, 0}}),
              "1 error_start crc\n3 error_start no_lock\n4 error_end crc\n5 error_end no_lock\n");
    EXPECT_EQ(watch({{800, 800, 16 | 2 | 4}}), "0 error_start biphase\n0 error_start parity\n0 error_start validity\n");
}

TEST(StepWatch, OversPerChannel) {
    EXPECT_EQ(watch({{0, 0, 32}, {0, 0, 32 | 64}, {0, 0, 64}, {0, 0, 0}}),
              "0 over_start left\n1 over_start right\n2 over_end left\n3 over_end right\n");
}

TEST(StepWatch, SilenceAfterItsSecondsBelowTheLevel) {
    WatchParams p;
    p.silence_level = 2400;
    p.silence_steps = 3;
    // -60 dB exactly is not silent, 10000 (no signal) is; a step without data does not break a run.
    EXPECT_EQ(watch({{2400, 2401, 0}, {2400, 10000, 0}, kNoData, {2400, 2500, 0}, {2400, 2400, 0}}, p),
              "3 silence_start right since 0\n4 silence_end right\n");
    // The loud 100 at step 2 ends the right channel's run after two steps, and step 3 alone is too
    // short.
    EXPECT_EQ(watch({{2400, 2401, 0}, {2400, 10000, 0}, {2400, 100, 0}, {2400, 3000, 0}}, p), "");
    // A run is measured by step numbers: 0 to 2 make three although step 1 has no data. In the
    // first case the third step is itself the gap, so the start waits for step 3.
    EXPECT_EQ(watch({{2401, 2401, 0}, kNoData, {2401, 2401, 0}, {100, 2401, 0}}, p),
              "2 silence_start left since 0\n2 silence_start right since 0\n3 silence_end left\n");
}

TEST(StepWatch, GapsOnlyWhenAsked) {
    WatchParams p;
    p.gaps = true;
    // The step of link_back is the first with data again, and its since is the first without: 2
    // and 3 are empty, so 4 comes back since 2.
    EXPECT_EQ(watch({kNoData, {800, 800, 0}, kNoData, kNoData, {800, 800, 0}, kNoData}, p),
              "0 link_lost\n1 link_back since 0\n2 link_lost\n4 link_back since 2\n5 link_lost\n");
    EXPECT_EQ(watch({kNoData, {800, 800, 0}}), "");
}

TEST(StepWatch, LevelOfDb) {
    EXPECT_EQ(level_of_db(-60), 2400);
    EXPECT_EQ(level_of_db(-0.01), 0);
    EXPECT_EQ(level_of_db(-150), 6000);
    // 200 dB would be 8000; the result is held at 6000, the value of -150 dB.
    EXPECT_EQ(level_of_db(-200), 6000);
}

} // namespace
