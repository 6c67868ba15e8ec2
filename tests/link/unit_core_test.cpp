// kivunit's behaviour without a pty: when it answers, how fast it sends, when it stops.
#include "tests/link/unit_fake_line.h"

#include <gtest/gtest.h>

using namespace unit;

TEST(UnitCore, AnswersSoonAfterTheSwitchAndPacesAt4800Baud) {
    FakeLine r;
    double on = r.boot(RmsImage, 1.0);
    r.ticks(1.0, on + 1.0);
    EXPECT_GE(r.first, on); // nothing before the PC listens at 4800 baud
    EXPECT_LT(r.first, on + 0.020);
    EXPECT_NEAR(double(r.bytes), 480.0, 3.0); // one second of 10-bit characters
}

TEST(UnitCore, AnswerDelay) {
    for (double ms : {0.0, 2.0, 55.0, 65.0}) {
        FakeLine r;
        r.opt.answer_delay_ms = ms;
        double on = r.boot(PeakImage, 1.0);
        r.ticks(1.0, on + 0.100);
        EXPECT_GE(r.first, on + ms / 1000.0 - 1e-9) << ms;
        EXPECT_LT(r.first, on + ms / 1000.0 + 0.001) << ms;
        EXPECT_GE(r.bytes, 2u) << ms;
    }
}

TEST(UnitCore, TheModifierAnswersAfterTheZeroBytes) {
    FakeLine r;
    double on = r.boot(ModifierImage, 1.0);
    r.ticks(1.0, on + 0.050);
    EXPECT_EQ(r.bytes, 0u);
    const uint8_t zeros[4] = {};
    r.u.received(zeros, 4, on + 0.050);
    r.ticks(on + 0.050, on + 0.080);
    EXPECT_GE(r.first, on + 0.050);
    EXPECT_GE(r.bytes, 2u);
}

TEST(UnitCore, SettingsSilenceIt) {
    struct Case {
        const char* what;
        void (*set)(Options&);
        size_t min_bytes, max_bytes; // in the first second
    } cases[] = {
        {"silent", [](Options& o) { o.silent = true; }, 0, 0},
        {"one byte", [](Options& o) { o.one_byte = true; }, 1, 1},
        {"quiet after 0.5 s", [](Options& o) { o.quiet_after = 0.5; }, 150, 260},
    };
    for (const Case& c : cases) {
        FakeLine r;
        c.set(r.opt);
        double on = r.boot(AnalyserImage, 1.0);
        r.ticks(1.0, on + 1.0);
        EXPECT_GE(r.bytes, c.min_bytes) << c.what;
        EXPECT_LE(r.bytes, c.max_bytes) << c.what;
    }
}

TEST(UnitCore, AResetStopsTheProgramAndABadStreamKeepsItSilent) {
    FakeLine r;
    double on = r.boot(PeakImage, 1.0);
    r.ticks(1.0, on + 0.2);
    ASSERT_GT(r.bytes, 0u);
    r.u.line(kReset, on + 0.2);
    size_t before = r.bytes;
    r.ticks(on + 0.2, on + 0.4);
    EXPECT_EQ(r.bytes, before);

    std::vector<uint8_t> bad(PeakImage.bytes, PeakImage.bytes + PeakImage.length);
    bad[100] ^= 1;
    r.u.line(kDownload, 2.0);
    r.u.received(bad.data(), bad.size(), 2.05);
    r.u.line(kRecords, 2.1);
    r.ticks(2.1, 2.6);
    EXPECT_EQ(r.bytes, before);
}
