// Record parsing, peak hold and fall, overload and status handling of the level meters.
#include "link/level_record.h"
#include "records.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

const MeterParams kParams{2, 40, 0};

// A state whose bars, holds and candidates show nothing (at program start the bars stand at 0 dB).
template <class State> State quiet() {
    State s;
    s.peakleftmax = s.peakrightmax = s.peaklefthold = s.peakrighthold = kNoLevel;
    s.peaklefthold1 = s.peakrighthold1 = kNoLevel;
    return s;
}

// Feeds bytes as the receive loop does; returns the number of accepted records.
template <class State>
int feed(State& s, LevelRMSState* rms, const std::vector<uint8_t>& bytes, const MeterParams& p = kParams) {
    int accepted = 0;
    for (uint8_t b : bytes) {
        if (level_byte(s, rms, b, p)) ++accepted;
        peak_fall(s, 2);
    }
    return accepted;
}
int feed_rms(LevelRMSState& s, const std::vector<uint8_t>& bytes, const MeterParams& p = kParams) {
    return feed(s, &s, bytes, p);
}
int feed_peak(LevelMeterState& s, const std::vector<uint8_t>& bytes, const MeterParams& p = kParams) {
    return feed(s, nullptr, bytes, p);
}

TEST(Record, CheckByteLowNibble) {
    // Bytes 1 to 25 add up to 8: 16 + 8 carries the nibble unsummed; 8 itself is summed and the
    // sum becomes 16, whose low nibble 0 differs.
    std::vector<uint8_t> r = record({8, 0, 0, 0, 0, 0});
    ASSERT_EQ(r.back(), 24);
    struct Case {
        uint8_t check;
        int accepted;
    } cases[] = {{24, 1}, {8, 0}, {40, 1}, {25, 0}, {0, 0}};
    for (const Case& c : cases) {
        LevelRMSState s;
        r.back() = c.check;
        EXPECT_EQ(feed_rms(s, r), c.accepted) << int(c.check);
    }
    // A sum that is a multiple of 16 is accepted with a check byte of 0.
    std::vector<uint8_t> z = record({0, 0, 0, 0, 0, 0});
    z.back() = 0;
    LevelRMSState s;
    EXPECT_EQ(feed_rms(s, z), 1);
}

TEST(Record, WordsLeastSignificantNibbleFirst) {
    std::vector<uint8_t> r = record({});
    r[1] = 0, r[2] = 0, r[3] = 0, r[4] = 8;
    r[5] = 1, r[6] = 2, r[7] = 3, r[8] = 4 + 0x30; // only the low nibble counts
    LevelRMSState s = quiet<LevelRMSState>();
    s.peakleftmax = 65535;
    feed_rms(s, r);
    EXPECT_EQ(s.peaklefthi, 32768);
    EXPECT_EQ(s.peakrighthi, 0x4321);
    EXPECT_EQ(s.peakleftmax, 32768); // louder than the bar: taken, the bar stops falling
}

TEST(Record, RmsConversion) {
    struct Case {
        uint16_t word, want;
    } cases[] = {{100, 0}, {120, 0}, {121, 1}, {520, 400}, {6120, 6000}, {65534, 65414}, {65535, 65535}};
    for (const Case& c : cases) {
        EXPECT_EQ(rms_level(c.word), c.want) << c.word;
        LevelRMSState s;
        feed_rms(s, record({0, 0, c.word, uint16_t(c.word + 0), 0, 0}));
        EXPECT_EQ(s.rmsleft, c.want) << c.word;
        EXPECT_EQ(s.rmsright, c.want) << c.word;
    }
}

TEST(Record, PeakBarFallsTwoPerByte) {
    LevelRMSState s = quiet<LevelRMSState>();
    feed_rms(s, record({400, 400, 0, 0, 0, 0}));
    EXPECT_EQ(s.peakleftmax, 400);
    EXPECT_EQ(s.peakleftfall, 0);
    // A quieter record: the left bar falls from its byte 4 on (23 bytes), the right from byte 8.
    feed_rms(s, record({2000, 2000, 0, 0, 0, 0}));
    EXPECT_EQ(s.peakleftfall, 1);
    EXPECT_EQ(s.peakleftmax, 400 + 2 * 23);
    EXPECT_EQ(s.peakrightmax, 400 + 2 * 19);
    // Unrefreshed, it falls 2 per byte: 54 over the 27 bytes from one byte 4 to the next.
    feed_rms(s, record({2000, 2000, 0, 0, 0, 0}));
    EXPECT_EQ(s.peakleftmax, 400 + 2 * 23 + 2 * 27);
}

TEST(Record, RefreshWithinOneUnit) {
    struct Case {
        uint16_t next;
        bool refreshed;
    } cases[] = {{0, true}, {999, true}, {1000, true}, {1001, true}, {1002, false}, {3000, false}};
    for (const Case& c : cases) {
        uint16_t max = 1000, fall = 1, hold = 0, ct = 0, hold1 = 0, over = 0;
        peak_update(c.next, max, fall, hold, ct, hold1, over, 40);
        EXPECT_EQ(max, c.refreshed ? c.next : 1000) << c.next;
        EXPECT_EQ(fall, c.refreshed ? 0 : 1) << c.next;
    }
}

TEST(Record, SilenceDoesNotWrapTheBar) {
    // A channel that sends the largest level values keeps its bar empty.
    LevelRMSState s;
    for (int i = 0; i < 2000; ++i)
        feed_rms(s, record({65535, 65534, 0, 0, 0, 0}));
    EXPECT_GE(s.peakleftmax, 65534);
    EXPECT_GE(s.peakrightmax, 65534);
    uint16_t max = 65535, fall = 1, hold = 65535, ct = 5, hold1 = 65535, over = 0;
    peak_update(65535, max, fall, hold, ct, hold1, over, 40);
    EXPECT_EQ(fall, 0);
    EXPECT_EQ(ct, 40);
}

// Peak values of successive updates and the hold level wanted after each.
TEST(Record, HoldAndCandidate) {
    const uint16_t hc = 40;
    uint16_t max = kNoLevel, fall = 1, hold = kNoLevel, ct = 0, hold1 = kNoLevel, over = 0;
    auto update = [&](uint16_t v) { peak_update(v, max, fall, hold, ct, hold1, over, hc); };
    update(100); // the loud peak
    EXPECT_EQ(hold, 100);
    EXPECT_EQ(ct, hc);
    // Quieter records: 19 at 2000, then 20 of which the loudest is 1500 (record 30).
    for (int i = 1; i <= 39; ++i) {
        update(i == 30 ? 1500 : i < 20 ? 1200 : 2000);
        EXPECT_EQ(hold, 100) << i;
    }
    // The 40th record after it drops the hold to the loudest of the 20 before it; 1200 of the
    // first half does not count.
    update(2500);
    EXPECT_EQ(hold, 1500);
    EXPECT_EQ(ct, hc);
    // The candidate keeps what came since; the next drop takes the loudest of the next half.
    for (int i = 1; i <= 19; ++i)
        update(2600);
    for (int i = 20; i <= 39; ++i)
        update(i == 25 ? 2100 : 2700);
    EXPECT_EQ(hold, 1500);
    update(2800);
    EXPECT_EQ(hold, 2100);
    // A louder value, or one within 0.05 dB, refreshes it at once.
    update(2101);
    EXPECT_EQ(hold, 2101);
    EXPECT_EQ(ct, hc);
}

TEST(Record, HoldThroughRecords) {
    LevelRMSState s = quiet<LevelRMSState>();
    feed_rms(s, record({100, 100, 0, 0, 0, 0}));
    for (int i = 1; i < 40; ++i)
        feed_rms(s, record({2000, 2000, 0, 0, 0, 0}));
    EXPECT_EQ(s.peaklefthold, 100);
    EXPECT_EQ(s.peakrighthold, 100);
    feed_rms(s, record({2400, 2400, 0, 0, 0, 0}));
    EXPECT_EQ(s.peaklefthold, 2000);
    EXPECT_EQ(s.peakrighthold, 2000);
}

TEST(Record, FreshHoldsTakeTheFirstLevels) {
    // A fresh meter holds "no signal": the first record or demo tick sets the holds, so a quiet
    // signal never shows a full-scale peak at start.
    struct Case {
        const char* name;
        bool rms, demo;
        uint16_t left, right; // the holds after the first record or tick
    };
    const Case cases[] = {
        {"RMS meter", true, false, 400, 800},
        {"peak meter", false, false, 400, 800},
        {"RMS demo", true, true, 800, 800 + 600},
        {"peak demo", false, true, 800, 800 + 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRMSState s;
        EXPECT_EQ(s.peaklefthold, kNoLevel);
        EXPECT_EQ(s.peakrighthold, kNoLevel);
        if (c.demo) {
            uint16_t cycle = 0;
            // Base 2331 gives trunc(sqrt(2331 / 32767) * 3000) = 800; no noise left, full noise right.
            level_demo_tick(s, c.rms ? &s : nullptr, cycle, {2331, 0, 32767}, kParams);
        } else {
            EXPECT_EQ(feed(s, c.rms ? &s : nullptr, record({400, 800, 520, 920, 0, 0})), 1);
        }
        EXPECT_EQ(s.peaklefthold, c.left);
        EXPECT_EQ(s.peakrighthold, c.right);
        EXPECT_EQ(s.peakleftct, kParams.HoldCycles);
    }
}

TEST(Record, ShortenedHoldTakesEffect) {
    uint16_t max = 0, fall = 1, hold = 100, ct = 2000, hold1 = 0, over = 2000;
    peak_update(3000, max, fall, hold, ct, hold1, over, 40);
    EXPECT_EQ(ct, 40);
    EXPECT_EQ(over, 40);
}

TEST(Record, OverloadHold) {
    LevelRMSState s;
    const MeterParams p{2, 40, 0};
    feed_rms(s, record({0, 0, 0, 0, 2, 1}), p);
    EXPECT_EQ(s.overlefthold, 40);
    EXPECT_EQ(s.overrighthold, 0);
    for (int i = 1; i < 40; ++i) {
        feed_rms(s, record({0, 0, 0, 0, 1, 1}), p);
        EXPECT_GT(s.overlefthold, 0) << i;
    }
    feed_rms(s, record({0, 0, 0, 0, 0, 0}), p);
    EXPECT_EQ(s.overlefthold, 0);
    // A rejected record does not count.
    feed_rms(s, record({0, 0, 0, 0, 20, 20}), p);
    std::vector<uint8_t> bad = record({0, 0, 0, 0, 0, 0});
    bad.back() ^= 1;
    feed_rms(s, bad, p);
    EXPECT_EQ(s.overlefthold, 40);
    EXPECT_EQ(s.overrighthold, 40);
}

TEST(Record, StatusHysteresis) {
    LevelRMSState s;
    // Six records with status 7: the error display from the sixth on.
    for (int i = 1; i <= 6; ++i) {
        feed_rms(s, record({400, 400, 520, 520, 0, 0}, 7));
        EXPECT_EQ(error_shown(s, kParams), i == 6) << i;
    }
    EXPECT_EQ(s.Error, 7);
    EXPECT_EQ(s.rmsleft, kNoLevel);
    EXPECT_EQ(s.rmsright, kNoLevel);
    EXPECT_EQ(s.peaklefthold, kNoLevel);
    EXPECT_EQ(s.peakrighthold, kNoLevel);
    EXPECT_GE(s.peakleftmax, kNoLevel);
    // Up to ten; six clean records bring it below 5 again.
    for (int i = 0; i < 10; ++i)
        feed_rms(s, record({}, 3));
    EXPECT_EQ(s.ErCt, 10);
    EXPECT_EQ(s.Error, 3);
    for (int i = 1; i <= 6; ++i) {
        feed_rms(s, record({400, 400, 520, 520, 0, 0}, i % 2 ? 0 : 4));
        EXPECT_EQ(s.Error, i == 6 ? 0 : 3) << i;
    }
    EXPECT_EQ(s.ErCt, 4);
    EXPECT_EQ(s.rmsleft, 400);
    EXPECT_EQ(s.peaklefthold, 400);
}

TEST(Record, StatusCodes) {
    struct Case {
        uint8_t code;
        uint8_t error;
        bool shown;
    } cases[] = {{0, 0, false}, {4, 0, false}, {3, 3, true},    {5, 5, true},
                 {7, 7, true},  {1, 1, false}, {15, 15, false}, {200, 200, false}};
    for (const Case& c : cases) {
        LevelRMSState s;
        for (int i = 0; i < 6; ++i)
            feed_rms(s, record({}, c.code));
        EXPECT_EQ(s.Error, c.error) << int(c.code);
        EXPECT_EQ(error_shown(s, kParams), c.shown) << int(c.code);
    }
}

TEST(Record, IgnoredErrorsKeepTheLevels) {
    LevelRMSState s = quiet<LevelRMSState>();
    const MeterParams p{2, 40, 1};
    for (int i = 0; i < 6; ++i)
        feed_rms(s, record({400, 400, 520, 520, 0, 0}, 7), p);
    EXPECT_EQ(s.Error, 7);
    EXPECT_FALSE(error_shown(s, p));
    EXPECT_EQ(s.rmsleft, 400);
    EXPECT_EQ(s.peaklefthold, 400);
}

TEST(Record, StatusCountsInRejectedRecords) {
    LevelRMSState s;
    std::vector<uint8_t> bad = record({}, 7);
    bad.back() ^= 1;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(feed_rms(s, bad), 0);
    EXPECT_EQ(s.Error, 7);
}

TEST(Record, PositionSaturatesUntilSync) {
    LevelRMSState s;
    std::vector<uint8_t> r = record({100, 200, 0, 0, 0, 0});
    std::vector<uint8_t> noise(300, 3);
    EXPECT_EQ(feed_rms(s, r), 1);
    EXPECT_EQ(feed_rms(s, noise), 0);
    EXPECT_EQ(s.bytenum, kMaxPos);
    EXPECT_EQ(s.peaklefthi, 100); // nothing decoded
    // A record with a lost byte fails, the next sync recovers.
    std::vector<uint8_t> lost = record({300, 300, 0, 0, 0, 0});
    lost.erase(lost.begin() + 10);
    EXPECT_EQ(feed_rms(s, lost), 0);
    EXPECT_EQ(feed_rms(s, record({300, 300, 0, 0, 0, 0})), 1);
    EXPECT_EQ(s.peaklefthi, 300);
}

TEST(PeakRecord, BytesNineToSixteenOnlyInTheSum) {
    Words a{400, 800, 0, 0, 0, 0}, b{400, 800, 0x1234, 0x0fed, 0, 0};
    LevelMeterState sa, sb;
    EXPECT_EQ(feed_peak(sa, record(a)), 1);
    EXPECT_EQ(feed_peak(sb, record(b)), 1);
    EXPECT_EQ(sa.peakleftmax, sb.peakleftmax);
    EXPECT_EQ(sa.peakrightmax, sb.peakrightmax);
    EXPECT_EQ(sa.peaklefthold, sb.peaklefthold);
    EXPECT_EQ(sa.peakrighthold, sb.peakrighthold);
    // They are summed: the same check byte fails when they differ.
    std::vector<uint8_t> rb = record(b);
    rb.back() = record(a).back();
    LevelMeterState sc;
    EXPECT_EQ(feed_peak(sc, rb), 0);
}

TEST(PeakRecord, SameUpdatesAsTheRmsMeter) {
    LevelMeterState peak;
    LevelRMSState rms;
    for (uint16_t v : {100, 3000, 3000, 500, 4000, 8, 9000}) {
        const std::vector<uint8_t> r =
            record({v, uint16_t(v + 40), 0, 0, uint16_t(v % 3), 0}, uint8_t(v % 8));
        EXPECT_EQ(feed_peak(peak, r), feed_rms(rms, r));
        EXPECT_EQ(peak.peakleftmax, rms.peakleftmax);
        EXPECT_EQ(peak.peakrighthold, rms.peakrighthold);
        EXPECT_EQ(peak.overlefthold, rms.overlefthold);
        EXPECT_EQ(peak.ErCt, rms.ErCt);
    }
}

TEST(Demo, ThirteenTickCycle) {
    struct Case {
        DemoRandom r;
        uint16_t lo, hi; // the bar level after the tick, before the fall
    };
    // Lowest and highest random numbers bound each tick's level.
    for (bool high : {false, true}) {
        const uint16_t r = high ? 32767 : 0;
        LevelMeterState s;
        uint16_t cycle = 0;
        for (int tick = 1; tick <= 26; ++tick) {
            level_demo_tick(s, nullptr, cycle, {r, r, r}, kParams);
            const int phase = tick % 13; // 0: full scale, 6: -10 dB
            uint16_t want = phase == 0 ? 0 : phase == 6 ? 400 : 0;
            if (high) want = uint16_t(phase == 0 ? 600 : phase == 6 ? 1000 : 3600);
            // The bar takes the new value whenever it is not quieter than the falling bar.
            if (s.peakleftfall == 0) {
                EXPECT_EQ(s.peakleftmax, want) << tick;
                EXPECT_EQ(s.peakrightmax, want) << tick;
            }
            EXPECT_EQ(cycle, phase == 0 ? 0 : uint16_t(phase)) << tick;
            peak_fall(s, 52);
        }
    }
}

TEST(Demo, PeakRanges) {
    // Every 13th tick lies between 0 and -15 dB, six ticks later between -10 and -25 dB.
    for (uint16_t r : {0, 1, 9000, 20000, 32766, 32767}) {
        LevelMeterState s;
        uint16_t cycle = 12; // the next tick wraps
        level_demo_tick(s, nullptr, cycle, {32767, r, uint16_t(32767 - r)}, kParams);
        EXPECT_LE(s.peakleftmax, 600);
        EXPECT_LE(s.peakrightmax, 600);
        LevelMeterState t;
        cycle = 5;
        t.peakleftmax = t.peakrightmax = 2000;
        level_demo_tick(t, nullptr, cycle, {32767, r, uint16_t(32767 - r)}, kParams);
        EXPECT_GE(t.peakleftmax, 400);
        EXPECT_LE(t.peakleftmax, 1000);
        EXPECT_GE(t.peakrightmax, 400);
        EXPECT_LE(t.peakrightmax, 1000);
    }
}

TEST(Demo, RmsFollowsThePeakBarByATenth) {
    LevelRMSState s;
    uint16_t cycle = 0;
    s.peakleftmax = 1000;
    s.rmsleft = 2000;
    s.peakrightmax = 0;
    s.rmsright = 9;
    level_demo_tick(s, &s, cycle, {0, 0, 0}, kParams);
    EXPECT_EQ(s.rmsleft, 100 + 1800);
    EXPECT_EQ(s.rmsright, 8);
}

TEST(Demo, OverloadOnlyWithOverMaxZero) {
    LevelMeterState s;
    uint16_t cycle = 0;
    level_demo_tick(s, nullptr, cycle, {0, 0, 0}, MeterParams{1, 40, 0});
    EXPECT_EQ(s.overlefthold, 0);
    level_demo_tick(s, nullptr, cycle, {0, 0, 0}, MeterParams{0, 40, 0});
    EXPECT_EQ(s.overlefthold, 40);
    EXPECT_EQ(s.overrighthold, 40);
}

TEST(Demo, RandomNumbersInRange) {
    for (int i = 0; i < 1000; ++i)
        EXPECT_LE(demo_random(), 32767);
}

} // namespace
