// meterlab's records: magnitudes to levels, the record layout from kivunit's program, the signed
// hold counter, overload and status; and kivunit's measurement of a tone.
#include "meterlab/level16_record.h"
#include "unit/level16_records.h"
#include "unit/level_signal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const MeterParams kParams{2, 40, 0}; // OverMax, the hold time, IgnErr

struct Rec {
    uint16_t left = 0, right = 0, overleft = 0, overright = 0;
    uint8_t status = 0;
};
// Rec lists both peaks and then both overload counts, while the unit takes one peak and overload
// pair per channel, so the fields are regrouped here.
std::vector<uint8_t> record(const Rec& r) {
    return unit::level16_record({r.left, r.overleft}, {r.right, r.overright}, r.status);
}

// A state whose bars and holds show nothing.
LevelMeterState quiet() {
    LevelMeterState s;
    s.peakleftmax = s.peakrightmax = s.peaklefthold = s.peakrighthold = kNoLevel;
    s.peaklefthold1 = s.peakrighthold1 = kNoLevel;
    return s;
}

// Passes bytes singly, as a serial line delivers them, and lets the bars fall by 2 after each one.
// Returns how many records were completed and accepted, so 0 means the record was rejected.
int feed(LevelMeterState& s, const std::vector<uint8_t>& bytes, const MeterParams& p = kParams) {
    int accepted = 0;
    for (uint8_t b : bytes) {
        if (level16_byte(s, b, p)) ++accepted;
        peak_fall(s, 2);
    }
    return accepted;
}

} // namespace

TEST(Level16, MagnitudesBecomeLevelValues) {
    struct Case {
        // Levels count 40 per dB below 32768: half of it is 6.02 dB down, 240.8, shown as 241. The
        // values fit adding a half and truncating toward zero. Above full scale the level goes
        // negative and wraps: 32909 gives -1.49 + 0.5, still 0, while 32910 gives -1.50 + 0.5,
        // just past -1, stored as 65535.
        uint16_t magnitude, level;
    } cases[] = {
        {32768, 0},    {16384, 241},  {3276, 800},   {1, 3612},     {0, 10000},   {10362, 400},
        {32769, 0},    {32909, 0},    {32910, 65535}, {65535, 65296},
    };
    for (const Case& c : cases) EXPECT_EQ(magnitude_level(c.magnitude), c.level) << c.magnitude;
}

TEST(Level16, ReadsTheEighteenByteRecord) {
    LevelMeterState s = quiet();
    const std::vector<uint8_t> r = record({16384, 3276, 5, 1, 0});
    ASSERT_EQ(r.size(), 19u);
    ASSERT_EQ(feed(s, r), 1);
    EXPECT_EQ(s.peaklefthold, 241);
    EXPECT_EQ(s.peakrighthold, 800);
    EXPECT_EQ(s.Overleft, 5);
    EXPECT_EQ(s.Overright, 1);
    EXPECT_EQ(s.overlefthold, 40); // 5 >= OverMax
    // An overload count of 1 is below OverMax, 2, so it is stored but starts no hold.
    EXPECT_EQ(s.overrighthold, 0);
    // Refreshed bars do not fall; the bytes after the right peak word have let neither fall.
    EXPECT_EQ(s.peakleftmax, 241);
    EXPECT_EQ(s.peakrightmax, 800);
}

TEST(Level16, TheCheckByteDecides) {
    std::vector<uint8_t> r = record({32768, 32768, 0, 0, 0});
    struct Case {
        int delta;
        int accepted;
    } cases[] = {{0, 1}, {1, 0}, {16, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = r;
        // Only the low four bits of the check byte count. If they were 5, the cases would send
        // 0x15, accepted, 0x16, rejected, and 0x25, accepted despite its different upper half.
        bad.back() = uint8_t((bad.back() & 15) + (c.delta == 16 ? 32 : 16 + c.delta));
        LevelMeterState s = quiet();
        EXPECT_EQ(feed(s, bad), c.accepted) << c.delta;
    }
}

// The loud record loads the counter with the hold time, 40. Forty quieter records count it down to
// 0 while the hold stays at level 0. The next one finds it at 0, takes over 800 and loads 40
// again.
TEST(Level16, TheHoldDropsOnTheFortyFirstRecord) {
    LevelMeterState s = quiet();
    ASSERT_EQ(feed(s, record({32768, 32768})), 1); // 0 dB
    EXPECT_EQ(int16_t(s.peakleftct), 40);
    for (int n = 1; n <= 40; ++n) {
        feed(s, record({3276, 3276})); // -20 dB
        ASSERT_EQ(s.peaklefthold, 0) << n;
    }
    EXPECT_EQ(int16_t(s.peakleftct), 0);
    feed(s, record({3276, 3276}));
    EXPECT_EQ(s.peaklefthold, 800);
    EXPECT_EQ(s.peakrighthold, 800);
    EXPECT_EQ(int16_t(s.peakleftct), 40);
}

TEST(Level16, ErrorsEmptyTheBarsUnlessIgnored) {
    struct Case {
        uint16_t IgnErr;
        uint16_t shown;
    } cases[] = {{0, kNoLevel}, {1, 400}};
    for (const Case& c : cases) {
        LevelMeterState s = quiet();
        MeterParams p = kParams;
        p.IgnErr = c.IgnErr;
        // Six records in a row carry status 7 along with a valid -10 dB level, 400. Error keeps
        // the 7 in both cases; IgnErr decides only whether the level or kNoLevel is shown.
        for (int n = 0; n < 6; ++n) feed(s, record({10362, 10362, 0, 0, 7}), p);
        EXPECT_EQ(s.Error, 7);
        EXPECT_EQ(s.peaklefthold, c.shown) << c.IgnErr;
        EXPECT_EQ(s.peakrightmax, c.shown) << c.IgnErr;
    }
}

TEST(Level16Unit, MeasuresTheLargestMagnitudeOfATone) {
    struct Case {
        const char* signal;
        uint16_t level; // as meterlab shows it
    } cases[] = {{"sine:-10", 400}, {"sine:-20", 800}, {"sine:0", 0}, {"sine:+6", 0}, {"silence", 10000}};
    for (const Case& c : cases) {
        unit::ChannelSource src;
        std::string error;
        ASSERT_TRUE(unit::parse_source(c.signal, false, src, error)) << error;
        std::vector<int32_t> samples;
        uint32_t noise = 1;
        unit::render(src, 0, unit::kLevel16RecordSamples, 16, 0, noise, samples);
        unit::Magnitude m = unit::measure_magnitude(samples.data(), samples.size());
        // Converts the unit's peak with meterlab's own scale, so both ends must agree: -10 dB is
        // 10 * 40 = 400. The +6 dB tone must still give 0, so its peak has to stop at full scale
        // instead of wrapping to a value near 65535. Silence has magnitude 0, which maps to 10000.
        EXPECT_EQ(magnitude_level(m.peak), c.level) << c.signal;
    }
}
