// kivunit's behaviour without a pty: when it answers, how fast it sends, when it stops.
#include "tests/link/unit_fake_line.h"

#include "link/boot_stream.h"
#include "link/dsp_programs.h"
#include "meterlab/level16_program.h"
#include "tests/link/test_support.h"
#include "unit/records.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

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

// The unit's loop wakes when next_due says: it hands a level record to the line in one piece when
// its last byte is due and a longer record in a few groups, never a byte before its time
// on a 4800-baud line, waking once per record or group rather than once per byte. After a stall it
// goes on at its pace, not in a burst.
TEST(UnitCore, BytePacedItSendsEachByteAtItsOwnTime) {
    // As a real line delivers them: a PC's notification threshold is then crossed within a record.
    FakeLine r;
    r.opt.byte_paced = true;
    double t = r.boot(RmsImage, 1.0);
    size_t sent = 0, writes = 0;
    for (const double end = t + 2.0; t < end;) {
        t += r.u.next_due(t, 1.0);
        const std::vector<uint8_t> out = r.u.tick(t);
        sent += out.size();
        if (out.empty()) continue;
        ++writes;
        if (sent > 2) { // after the answer's two bytes
            ASSERT_EQ(out.size(), 1u) << "at " << t;
        }
    }
    EXPECT_GE(double(sent), 2.0 * 480 * 0.99);
    EXPECT_LE(sent, writes + 2);
}

TEST(UnitCore, WokenWhenDueItSendsWholeRecordsNeverEarly) {
    struct Case {
        const DspImage* image;
        size_t record; // bytes of one record; 0: longer than one group
    } cases[] = {{&RmsImage, 27}, {&PeakImage, 27}, {&AnalyserImage, 26}, {&ChStatusImage, 0}, {&ModifierImage, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image->length);
        FakeLine r;
        double t = r.boot(*c.image, 1.0);
        if (c.image == &ModifierImage) {
            EXPECT_EQ(r.u.next_due(t + 0.010, 1.0), 1.0); // nothing due before the zero bytes
            const uint8_t zeros[4] = {};
            r.u.received(zeros, 4, t);
        }
        const double end = t + 10.0;
        double first = -1;
        size_t sent = 0, wakes = 0, writes = 0;
        while (t < end) {
            // A loaded machine wakes the loop a little late now and then.
            t += r.u.next_due(t, 1.0) + (wakes % 3 == 0 ? 0.0004 : 0.0);
            ++wakes;
            const std::vector<uint8_t> out = r.u.tick(t);
            if (out.empty()) continue;
            if (first < 0) first = t;
            sent += out.size();
            // The n-th byte since the first starts no earlier than n - 1 byte times after it (the
            // idle line's one character of credit lets the answer's two bytes go together).
            ASSERT_LE(double(sent - 2) * kByteTime, t - first + 1e-6) << "early at " << t;
            ASSERT_LE(out.size(), kWholeChunkBytes);
            if (c.record && sent > 2) { // after the two answer bytes: one record per write
                EXPECT_EQ(out.size(), c.record);
                EXPECT_EQ(out[0], 0xFF);
            }
            ++writes;
        }
        EXPECT_GE(double(sent), 10.0 * 480 * 0.99);
        EXPECT_LT(wakes, sent / (c.record ? 16 : 10));
        EXPECT_LE(wakes, writes + 3); // no wake-up without a write once the stream runs

        // A stall of half a second: a burst of at most one group, then the pace again.
        t += 0.5;
        EXPECT_LE(r.u.tick(t).size(), kWholeChunkBytes + 1);
        const double resumed = t;
        size_t after = 0;
        while (t < resumed + 1.0) {
            t += r.u.next_due(t, 1.0);
            after += r.u.tick(t).size();
        }
        EXPECT_LE(double(after), (t - resumed) / kByteTime + 1e-6);
    }
}

// A boot of a known program cut short (a DSK file that ends early) holds only a part of it: the
// unit stays silent as after a bad stream; the whole program answers.
TEST(UnitCore, AProgramCutShortIsNotRun) {
    const auto meterlab = dsp::level16_program();
    const auto analyser = dsp::program<dsp::program_words(dsp::kAnalyser)>(dsp::kAnalyser);
    struct Case {
        const char* what;
        const uint16_t* program;
        size_t words; // the first words of it that the boot carries
        bool answers;
    } cases[] = {
        {"the whole meterlab program", meterlab.data(), meterlab.size(), true},
        {"meterlab's without its last word", meterlab.data(), meterlab.size() - 1, false},
        {"meterlab's vectors and signature only", meterlab.data(), dsp::kEntry, false},
        {"the whole analyser", analyser.data(), analyser.size(), true},
        {"half the analyser", analyser.data(), analyser.size() / 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> stream(boot::stream_size(c.words));
        ASSERT_EQ(boot::frame(c.program, c.words, stream.data(), stream.size()), stream.size());
        FakeLine r;
        const std::string timeline = testing::TempDir() + "unit_cut_short_" + std::to_string(getpid()) + ".jsonl";
        ASSERT_TRUE(r.tl.open(timeline));
        const double on = r.boot(DspImage{stream.data(), uint16_t(stream.size())}, 1.0);
        r.ticks(1.0, on + 0.2);
        EXPECT_EQ(r.bytes >= 2, c.answers) << r.bytes << " bytes";
        // The timeline tells the failed check.
        std::ifstream in(timeline);
        linktest::Event boot;
        for (std::string line; std::getline(in, line);)
            if (linktest::Event e = linktest::parse_event(line); e["ev"] == "boot") boot = e;
        EXPECT_EQ(boot["ok"], c.answers ? "true" : "false");
        EXPECT_EQ(boot["reason"], c.answers ? "" : "short");
        std::remove(timeline.c_str());
    }
}
