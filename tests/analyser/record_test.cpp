// The analyser's record decoder, live meter, time base, step accounting, demo generator and date.
#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "analyser_feed.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using antest::feed;
using antest::record;
using antest::stamp_at;

// Feeds byte streams to the record decoder and checks the live meter, the time base and the steps
// of the recording. Bytes go through feed into the AnalyserLive s, which holds the decoder, the
// meter and the time base, while accepted records land in the global analyser when AcqState is 1.
// The tests set AcqState themselves: 0 is idle, 1 recording, 2 stopped. A recording begins either
// through start_at, which counts from an idle record, or through recording_starts, after which the
// first record sets the time base. Levels grow as the signal gets quieter, with 0 as full scale,
// so the loudest level is the smallest number. The last tests cover the demo generator, a garbled
// stream and the date text.
class AnalyserRecord : public testing::Test {
protected:
    void SetUp() override {
        reset_system_state();
        start_live(s);
    }
    // Idle records set the time base at stamp base; then the recording starts.
    void start_at(uint16_t base) {
        // Fed while still idle, so this record fixes the time base but leaves no data in step 0.
        // recording_starts is not called, so steps count from base and not from the first recorded
        // stamp.
        feed(s, record(base));
        analyser.AcqState = 1;
    }
    AnalyserLive s;
};

// A record of 24 data bytes and a check byte, as raw bytes.
std::vector<uint8_t> raw(int data_sum, uint8_t check) {
    // Starts with the sync byte 255, then spreads the sum over the 24 nibbles, at most 15 in each:
    // 37 becomes 15, 15, 7 and zeros. The sum can thus be at most 360. The check byte is taken as
    // given, so it may be wrong on purpose.
    std::vector<uint8_t> r = {255};
    for (int i = 0; i < 24; ++i) {
        const int b = std::min(15, data_sum);
        r.push_back(uint8_t(b));
        data_sum -= b;
    }
    r.push_back(check);
    return r;
}

TEST_F(AnalyserRecord, CheckNibble) {
    // With bit 0x10 set, the low nibble must equal the sum modulo 16: 0x15 fits 5, 21 and 37 but
    // not 6. Without that bit the cases pass where the sum is a multiple of 16, whatever the
    // nibble: 16 passes with check 5, 17 does not.
    struct Case {
        int data_sum;
        uint8_t check;
        bool accepted;
    } cases[] = {
        {16, 5, true},     {17, 5, false},    {0, 0, true},      {32, 0, true},  {5, 0x15, true},
        {21, 0x15, true},  {37, 0x15, true},  {6, 0x15, false},  {16, 0x10, true}, {15, 0x1F, true},
    };
    for (const Case& c : cases) {
        // A new decoder for each case, so that a refused record cannot affect the next one.
        AnalyserLive fresh;
        EXPECT_EQ(feed(fresh, raw(c.data_sum, c.check)).accepted, c.accepted ? 1 : 0)
            << "sum " << c.data_sum << " check " << int(c.check);
    }
}

TEST_F(AnalyserRecord, FieldsArriveLeastSignificantNibbleFirst) {
    // 0xBEEF reads differently when its nibbles are reversed (0xFEEB), so a wrong nibble order
    // cannot go unnoticed.
    ASSERT_EQ(feed(s, record(0xBEEF, 0x1F, 1234, 4321, 7, 9)).accepted, 1);
    EXPECT_EQ(s.m.peaklefthi, 1234);
    EXPECT_EQ(s.m.peakrighthi, 4321);
    EXPECT_EQ(s.errbits, 0x1F);
    EXPECT_EQ(s.m.Overleft, 7);
    EXPECT_EQ(s.m.Overright, 9);
    EXPECT_EQ(s.rectime, 0xBEEF);
    // The counts 7 and 9 reach the default limit, so the over bits 32 (left) and 64 (right) join
    // the five error bits. errbits keeps the received bits alone.
    EXPECT_EQ(s.recflags, 0x1F | 32 | 64);
}

TEST_F(AnalyserRecord, SyncInsideARecordStartsItOver) {
    std::vector<uint8_t> bytes = record(10, 0, 100, 100);
    // Cuts the first record off in the middle. The sync that follows must drop its levels and
    // nibble count, so only the second record, with stamp 20, is accepted.
    bytes.resize(12);
    const std::vector<uint8_t> whole = record(20, 2, 300, 300);
    bytes.insert(bytes.end(), whole.begin(), whole.end());
    EXPECT_EQ(feed(s, bytes).accepted, 1);
    EXPECT_EQ(s.rectime, 20);
    EXPECT_EQ(s.recflags, 2);
    // Bytes past the check are counted up to 30 and otherwise ignored.
    std::vector<uint8_t> tail(10, 0);
    EXPECT_EQ(feed(s, tail).accepted, 0);
    EXPECT_EQ(s.m.bytenum, 30);
}

TEST_F(AnalyserRecord, OverBitsFromTheFullScaleCounts) {
    // A side's bit is set when its count is at least OverMax: 32 for left, 64 for right. With
    // OverMax 0 even a count of 0 reaches the limit, so both bits are set, which gives 96.
    struct Case {
        uint16_t OverMax, left, right;
        uint8_t flags;
    } cases[] = {{2, 1, 1, 0}, {2, 2, 1, 32}, {2, 1, 5, 64}, {2, 2, 2, 96}, {0, 0, 0, 96}};
    for (const Case& c : cases) {
        AnalyserLive fresh;
        MeterParams p;
        p.OverMax = c.OverMax;
        ASSERT_EQ(feed(fresh, record(0, 0, 100, 100, c.left, c.right), p).accepted, 1);
        EXPECT_EQ(fresh.recflags, c.flags) << c.OverMax << " " << c.left << " " << c.right;
    }
}

TEST_F(AnalyserRecord, LiveMeterUpdatesEvenForARecordThatFails) {
    std::vector<uint8_t> r = record(0, 0, 1111, 2222);
    // Only the check is spoiled. The meter takes its levels without waiting for the check, so they
    // show although the record is refused.
    unit::corrupt_check(r);
    EXPECT_EQ(feed(s, r).accepted, 0);
    EXPECT_EQ(s.m.peaklefthold, 1111);
    EXPECT_EQ(s.m.peakrighthold, 2222);
    EXPECT_EQ(analyser.Term, 0);
}

TEST_F(AnalyserRecord, AFreshStartHoldsNoSignal) {
    // The hold starts at the value for no signal, so the first record replaces it at once, however
    // quiet it is.
    EXPECT_EQ(s.m.peaklefthold, kNoLevel);
    EXPECT_EQ(s.m.peakrighthold, kNoLevel);
    feed(s, record(0, 0, 2000, 2400));
    EXPECT_EQ(s.m.peaklefthold, 2000);
    EXPECT_EQ(s.m.peakrighthold, 2400);
}

TEST_F(AnalyserRecord, HoldLastsHoldCyclesRecordsAndALouderRecordRestartsIt) {
    feed(s, record(0, 0, 100, 100));
    // The record at 100 and these 39 make 40 records, during which the louder 100 stays although
    // 2000 arrives.
    for (int i = 1; i <= 39; ++i) feed(s, record(0, 0, 2000, 2000));
    EXPECT_EQ(s.m.peaklefthold, 100) << "held for 40 records";
    feed(s, record(0, 0, 2000, 2000));
    EXPECT_EQ(s.m.peaklefthold, 2000) << "then the loudest of the second half";

    for (int i = 0; i < 10; ++i) feed(s, record(0, 0, 2000, 2000));
    // A louder level does not wait for the hold to run out: it is taken at once and the counter
    // starts again at 40.
    feed(s, record(0, 0, 50, 50));
    EXPECT_EQ(s.m.peaklefthold, 50);
    EXPECT_EQ(s.m.peakleftct, 40);
}

TEST_F(AnalyserRecord, FallingBarFallsTwoPerByteAndStopsAtTheBottom) {
    feed(s, record(0, 0, 100, 100));
    feed(s, record(0, 0, 3000, 3000)); // louder bar falls from here on
    const uint16_t bar = s.m.peakleftmax;
    // Bytes after a finished record still move the bar. Five bytes at two each lower it by 10,
    // which is a larger number.
    feed(s, std::vector<uint8_t>(5, 0));
    EXPECT_EQ(s.m.peakleftmax, bar + 10);
    // 65530 + 10 would wrap round to 4, almost full scale; the bar has to stop at 65535 instead.
    s.m.peakleftmax = 65530;
    feed(s, std::vector<uint8_t>(5, 0));
    EXPECT_EQ(s.m.peakleftmax, 65535) << "never wraps to full scale";
}

TEST_F(AnalyserRecord, FirstRecordAfterStartIsStepZeroAndAStepIsAbout152Point6Stamps) {
    start_at(1000);
    feed(s, record(1100, 0, 500, 600));
    EXPECT_EQ(analyser.CurStep, 0);
    EXPECT_EQ(step_level_l(0), 500);
    EXPECT_EQ(step_level_r(0), 600);
    // One step is about 152.6 stamps, so 152 is still in step 0 and 153 is in step 1. Two steps
    // are about 305.2, which puts the next change between 305 and 306.
    feed(s, record(1000 + 152));
    EXPECT_EQ(analyser.CurStep, 0);
    feed(s, record(1000 + 153));
    EXPECT_EQ(analyser.CurStep, 1);
    feed(s, record(1000 + 305));
    EXPECT_EQ(analyser.CurStep, 1);
    feed(s, record(1000 + 306));
    EXPECT_EQ(analyser.CurStep, 2);
    EXPECT_EQ(analyser.Term, 2);
}

TEST_F(AnalyserRecord, StampWrapAdvancesTheStep) {
    start_at(65000);
    feed(s, record(65500));
    // 500 / 152.6 is about 3.3, hence step 3.
    EXPECT_EQ(analyser.CurStep, 3); // 500 stamps
    // The stamp falls from 65500 to 100, which counts as one wrap: 65536 + 100 - 65000 = 636
    // stamps, about 4.2 steps.
    feed(s, record(100));           // 636 stamps since the start
    EXPECT_EQ(s.timewraps, 1);
    EXPECT_EQ(analyser.CurStep, 4);
}

TEST_F(AnalyserRecord, StepKeepsLoudestLevelsAndUnionOfErrors) {
    start_at(0);
    feed(s, record(10, 1, 800, 900));
    feed(s, record(20, 8, 700, 950));
    feed(s, record(30, 0, 750, 850));
    // Each channel keeps its own smallest number: the left level comes from the second record, the
    // right one from the third. The third record has no errors and must not clear the flags 1 | 8
    // = 9.
    EXPECT_EQ(step_level_l(0), 700);
    EXPECT_EQ(step_level_r(0), 850);
    EXPECT_EQ(step_flags(0), 9);
}

TEST_F(AnalyserRecord, NewStepAccountsTheStepBefore) {
    start_at(0);
    feed(s, record(10, 2 | 16, 800, 900));
    // Errors are counted per step and only when the step is complete, so that several records in
    // one step count once.
    EXPECT_EQ(analyser.ErrCount[1], 0) << "step 0 is not complete yet";
    const antest::Fed f = feed(s, record(uint16_t(stamp_at(1)), 0, 2000, 2000));
    EXPECT_EQ(f.new_steps, 1);
    EXPECT_EQ(analyser.ErrCount[1], 1);
    EXPECT_EQ(analyser.ErrCount[4], 1);
    EXPECT_EQ(analyser.ErrCount[0], 0);
    // The maximum also covers completed steps only; the 2000 of the new step plays no part yet.
    EXPECT_EQ(analyser.MaxLevelL, 800);
    EXPECT_EQ(analyser.MaxLevelR, 900);
}

TEST_F(AnalyserRecord, GapLeavesStepsWithoutData) {
    start_at(0);
    feed(s, record(10, 4));
    feed(s, record(uint16_t(stamp_at(1)), 4));
    // Jumps from step 1 to step 5. Steps 2 to 4 keep the preset mark for no data, which differs
    // from a quiet level.
    feed(s, record(uint16_t(stamp_at(5)), 0, 300, 300));
    EXPECT_EQ(analyser.CurStep, 5);
    for (int step = 2; step <= 4; ++step) {
        EXPECT_EQ(step_level_l(step), kNoStepData) << step;
        EXPECT_EQ(step_flags(step), 0) << step;
    }
    // Every completed step is accounted, step 1 too although the new step is not the next one;
    // the current step 5 counts when the next begins.
    EXPECT_EQ(analyser.ErrCount[2], 2);
    EXPECT_EQ(analyser.Term, 5);
}

TEST_F(AnalyserRecord, WindowMovesAtStep300) {
    start_at(0);
    int moves = 0;
    for (int step = 0; step <= 300; ++step) {
        moves += feed(s, record(uint16_t(stamp_at(step)))).window_moves;
        if (step == 299) {
            EXPECT_EQ(analyser.ViewEnd, 300);
        }
    }
    // Steps 0 to 299 fit in the first window. Step 300 moves it once, by a whole minute, to 60 to
    // 360.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(analyser.ViewEnd, 360);
    EXPECT_EQ(analyser.ViewStart, 60);
}

TEST_F(AnalyserRecord, FullBufferEndsTheRecordingInStep5999) {
    start_at(0);
    int full = 0;
    // Three seconds between records is far below the wrap time, so no wrap is missed. The last
    // record here falls into step 5997.
    for (int step = 0; step < 6000; step += 3) full += feed(s, record(uint16_t(stamp_at(step)))).full;
    EXPECT_EQ(analyser.AcqState, 1);
    EXPECT_EQ(analyser.CurStep, 5997);
    // 6000 s is one step past the end. The record is put into step 5999 and the recording stops,
    // so CurStep does not leave the buffer.
    const antest::Fed f = feed(s, record(uint16_t(stamp_at(6000)), 8, 123, 456));
    EXPECT_EQ(f.full, 1);
    EXPECT_EQ(full, 0);
    EXPECT_EQ(analyser.AcqState, 2);
    EXPECT_EQ(analyser.CurStep, 5999);
    EXPECT_EQ(step_level_l(5999), 123) << "the record still goes into the last step";
    EXPECT_EQ(step_flags(5999), 8);

    // Later records go to the live meter only.
    const AnalyserState before = analyser;
    // The decoder still accepts the record, but with AcqState 2 neither the buffer nor the step
    // may change.
    const antest::Fed later = feed(s, record(uint16_t(stamp_at(6005)), 1, 50, 50));
    EXPECT_EQ(later.accepted, 1);
    EXPECT_EQ(later.meters + later.new_steps, 0) << "nothing is drawn while stopped";
    EXPECT_EQ(std::memcmp(before.StepBuffer, analyser.StepBuffer, sizeof before.StepBuffer), 0);
    EXPECT_EQ(analyser.CurStep, 5999);
    EXPECT_EQ(s.m.peaklefthold, 50);
}

// Start pressed before any record came since the last recording ended (by Stop or by itself)
// and the reset: the first record of the new recording still falls into step 0, and the
// recording runs on from there.
TEST_F(AnalyserRecord, AStartBeforeTheNextRecordStillBeginsAtStepZero) {
    // 100 s stands for a recording ended by Stop, 6000 s for one that filled the buffer and ended
    // by itself.
    for (double ended_at : {100.0, 6000.0}) {
        SCOPED_TRACE(ended_at);
        reset_system_state();
        start_live(s);
        start_at(0);
        for (double t = 0; t < ended_at; t += 3) feed(s, record(uint16_t(stamp_at(t)))); // every wrap seen
        feed(s, record(uint16_t(stamp_at(ended_at))));
        if (analyser.AcqState == 1) analyser.AcqState = 2; // Stop
        // Reset and Start at once: no record in between.
        analyser.AcqState = 0;
        // Clears the recording by hand. recording_starts comes before AcqState 1, so the old time
        // base is given up before a record can be entered.
        analyser.CurStep = 0;
        analyser.Term = 0;
        Preset_StepBuffer();
        recording_starts(s);
        analyser.AcqState = 1;

        // Eight stamps, about 0.05 s, after the last record. Counted from the old time base it
        // would land at step 100 or past the end and stop the recording at once.
        const uint32_t first = stamp_at(ended_at) + 8;
        feed(s, record(uint16_t(first), 0, 500, 600));
        EXPECT_EQ(analyser.AcqState, 1);
        EXPECT_EQ(analyser.CurStep, 0);
        EXPECT_EQ(step_level_l(0), 500);
        feed(s, record(uint16_t(stamp_at(1, first))));
        EXPECT_EQ(analyser.CurStep, 1);
        EXPECT_EQ(analyser.Term, 1);
    }
}

// The same before any record at all: the time base has never been set.
TEST_F(AnalyserRecord, AStartBeforeTheFirstRecordBeginsAtStepZero) {
    recording_starts(s);
    analyser.AcqState = 1;
    // Counted from a base of 0, stamp 30000 would be step 196. Step 0 shows that this record
    // itself became the base.
    feed(s, record(30000));
    EXPECT_EQ(analyser.CurStep, 0);
    feed(s, record(uint16_t(stamp_at(2, 30000))));
    EXPECT_EQ(analyser.CurStep, 2);
}

// Idle records before Start follow the time base; the first record of the recording sets it, so
// the seconds count from the recording's first record.
TEST_F(AnalyserRecord, AStartAfterIdleRecordsCountsFromTheFirstRecordOfTheRecording) {
    feed(s, record(1000));
    EXPECT_EQ(s.timebase, 1000);
    recording_starts(s);
    analyser.AcqState = 1;
    feed(s, record(1100));
    EXPECT_EQ(analyser.CurStep, 0);
    EXPECT_EQ(s.timebase, 1100);
    // 153 stamps after the idle record but only 53 after the first recorded one, so the step stays
    // 0. Counting from 1000 would already give step 1.
    feed(s, record(1000 + 153));
    EXPECT_EQ(analyser.CurStep, 0);
    feed(s, record(uint16_t(stamp_at(1, 1100))));
    EXPECT_EQ(analyser.CurStep, 1);
}

// The records stop while idle (the function was switched away and back, or the unit went quiet)
// and Start comes before the next one: the recording still begins at step 0 with that record,
// not at a step counted from the last idle record.
TEST_F(AnalyserRecord, AStartAfterAPauseInTheRecordsBeginsAtStepZero) {
    for (double pause : {1.5, 104.0, 400.0}) {
        SCOPED_TRACE(pause);
        reset_system_state();
        start_live(s);
        // Ten seconds of idle records, one each 0.05 s, leave a time base behind that the new
        // recording must not use.
        for (double t = 0; t < 10; t += 0.05) feed(s, record(uint16_t(stamp_at(t, 500))));
        start_live(s); // the function starts again
        recording_starts(s);
        analyser.AcqState = 1;
        const uint32_t first = stamp_at(10 + pause, 500);
        feed(s, record(uint16_t(first), 0, 500, 600));
        EXPECT_EQ(analyser.CurStep, 0);
        EXPECT_EQ(step_level_l(0), 500);
        // Step 1 must be untouched: the pause before the recording is not part of it.
        EXPECT_EQ(step_level_l(1), kNoStepData);
        feed(s, record(uint16_t(stamp_at(1, first))));
        EXPECT_EQ(analyser.CurStep, 1);
        EXPECT_EQ(analyser.Term, 1);
    }
}

TEST_F(AnalyserRecord, LiveMeterEveryThirdRecordWithTheUnionOfTheThreeBefore) {
    const uint8_t bits[] = {1, 2, 4, 8, 16, 0, 0};
    std::vector<bool> drawn;
    std::vector<uint8_t> shown;
    for (uint8_t b : bits) {
        // Read before feeding, because a record that draws the meter also starts a new collection
        // of flags.
        const uint8_t gathered = s.lampflags;
        const bool d = feed(s, record(0, b)).meters == 1;
        drawn.push_back(d);
        if (d) shown.push_back(gathered);
    }
    EXPECT_EQ(drawn, (std::vector<bool>{false, false, true, false, false, true, false}));
    // The third record draws what the two before it gathered. Its own bit 4 goes into the next
    // collection, with 8 and 16.
    EXPECT_EQ(shown, (std::vector<uint8_t>{1 | 2, 4 | 8 | 16}));
}

// The demo's random numbers, scripted.
uint16_t scripted[64];
// Not reset between tests. That does no harm as long as a test fills all 64 entries with the same
// value.
int scripted_at = 0;
uint16_t next_scripted() { return scripted[scripted_at++ % 64]; }

TEST_F(AnalyserRecord, DemoSetsOverBitsOnlyWithOverMaxZero) {
    for (uint16_t& r : scripted) r = 16000;
    // The same random numbers are used for both limits, so the over bits can differ only because
    // of OverMax. With 0 both are set: 32 + 64 = 96.
    for (uint16_t over_max : {uint16_t(2), uint16_t(0)}) {
        AnalyserLive demo;
        start_live(demo);
        MeterParams p;
        p.OverMax = over_max;
        analyser_demo_tick(demo, next_scripted, p);
        EXPECT_EQ(demo.recflags, over_max == 0 ? 96 : 0) << over_max;
    }
}

TEST_F(AnalyserRecord, DemoCycleFullScaleThenMinusTenDecibels) {
    for (uint16_t& r : scripted) r = 0; // no noise, no errors except No Lock (x < 0.0001)
    AnalyserLive demo;
    start_live(demo);
    // The next tick takes the cycle from 12 back to 0, the point where full scale is shown.
    demo.democycle = 12;
    analyser.AcqState = 1;
    analyser_demo_tick(demo, next_scripted, MeterParams{});
    EXPECT_EQ(demo.democycle, 0);
    EXPECT_EQ(demo.m.peaklefthold, 0) << "full scale";
    for (int i = 0; i < 6; ++i) analyser_demo_tick(demo, next_scripted, MeterParams{});
    EXPECT_EQ(demo.democycle, 6);
    // The six later ticks fall into the same step, which keeps the full-scale 0 of the first one
    // as its loudest level.
    EXPECT_EQ(step_level_l(0), 0);
    EXPECT_EQ(demo.recflags, 1);
    // Seven ticks at 8 stamps each make 56, still well inside the first step of about 152.6
    // stamps.
    EXPECT_EQ(demo.rectime, 7 * 8);
}

TEST_F(AnalyserRecord, GarbledStreamKeepsTheRecordingInItsBounds) {
    start_at(0);
    uint32_t x = 12345;
    std::vector<uint8_t> bytes(200000);
    for (uint8_t& b : bytes) {
        // A fixed generator with a fixed start gives the same garbled bytes in each run, so a
        // failure can be repeated.
        x = x * 1103515245u + 12345u;
        const uint8_t r = uint8_t(x >> 24);
        b = r < 12 ? 255 : r < 200 ? uint8_t(r & 15) : r; // syncs, nibbles and stray bytes
    }
    const antest::Fed f = feed(s, bytes);
    // Without an accepted record the limits below would hold trivially.
    EXPECT_GT(f.accepted, 0);
    EXPECT_LE(analyser.CurStep, 5999);
    EXPECT_LE(analyser.Term, 5999);
    EXPECT_EQ(analyser.ViewEnd, analyser.ViewStart + 300);
    EXPECT_LE(analyser.ViewEnd, 6000);
    // The entries past the last step must still hold their preset value; a write beyond the
    // recording would show here.
    for (int step = kRecordSteps; step < kPresetEntries; ++step) EXPECT_EQ(step_level_l(step), kNoStepData) << step;
}

TEST(DateText, TwoDigitsOfTheYear) {
    struct Case {
        int year, mon, day, hour, min;
        const char* want;
    } cases[] = {{1996, 3, 5, 9, 7, "05.03.96, 9:07"},
                 {2001, 3, 5, 9, 7, "05.03.01, 9:07"},
                 {2026, 3, 5, 9, 7, "05.03.26, 9:07"},
                 {2099, 12, 31, 23, 59, "31.12.99, 23:59"}};
    for (const Case& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0. The year 2001 is therefore 101 and
        // must still come out as "01". The hour has no leading zero, the minute does.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.mon - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.min;
        char buf[32];
        date_text(t, buf, sizeof buf);
        EXPECT_STREQ(buf, c.want);
    }
}

} // namespace
