// kivunit's boot loader and program recognition: what makes the unit answer and what keeps it silent.
#include "link/boot_stream.h"
#include "link/dsp_programs.h"
#include "link/images.h"
#include "unit/boot_loader.h"
#include "unit/generators.h"
#include "unit/options.h"
#include "unit/records.h"

#include <gtest/gtest.h>

#include <vector>

using unit::BootLoader;
using unit::LineMode;

namespace {

// The tests' default mode for a download. Both stop bits matter: the same rate with one stop bit
// fails the load.
constexpr LineMode kDownload{19200, 8, 2, 'n'};

// Returns the state after the last byte and does not stop at a failure, so Failed at the end also
// means that the later bytes did not bring the loader back. With no bytes it returns the state as
// it was.
BootLoader::State feed_all(BootLoader& l, const std::vector<uint8_t>& s, LineMode m = kDownload) {
    BootLoader::State st = l.state();
    for (uint8_t b : s) st = l.feed(b, m);
    return st;
}

std::vector<uint8_t> image(const DspImage& i) { return std::vector<uint8_t>(i.bytes, i.bytes + i.length); }

} // namespace

TEST(UnitLoader, TakesAStreamInTheDownloadFormat) {
    for (uint32_t baud : {9600u, 19200u}) {
        BootLoader l;
        ASSERT_EQ(feed_all(l, image(RmsImage), LineMode{baud, 8, 2, 'n'}), BootLoader::State::Done) << baud;
        EXPECT_EQ(l.words().size(), 437u);
        EXPECT_EQ(unit::recognise(l.words()), dsp::kRms);
    }
}

TEST(UnitLoader, AnythingElseLeavesItSilent) {
    // Each case spoils one thing in a stream that otherwise loads; SIZE_MAX leaves the bytes
    // alone, so only the line mode is wrong. The words start at byte 4, two bytes each, so byte 20
    // is the low byte of word 8, counted from 0, and its change shows up in the checksum. Of byte
    // 1 only the low three bits belong to the count, so 0x18 is no header.
    struct Case {
        const char* what;
        LineMode mode;
        size_t at;
        uint8_t value;
        const char* reason;
    } cases[] = {
        {"one stop bit", {19200, 8, 1, 'n'}, SIZE_MAX, 0, "line 19200 8N1"},
        {"records rate", {4800, 8, 1, 'n'}, SIZE_MAX, 0, "line 4800 8N1"},
        {"other rate", {38400, 8, 2, 'n'}, SIZE_MAX, 0, "line 38400 8N2"},
        {"no header", kDownload, 0, 0x00, "header"},
        {"bad count byte", kDownload, 1, 0x18, "header"},
        {"bad word", kDownload, 20, 0x00, "checksum"},
        {"bad terminator", kDownload, 114, 0x00, "terminator"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> s = image(TestImage);
        if (c.at != SIZE_MAX) s[c.at] = c.value;
        BootLoader l;
        EXPECT_EQ(feed_all(l, s, c.mode), BootLoader::State::Failed) << c.what;
        EXPECT_EQ(l.reason(), c.reason) << c.what;
    }
}

TEST(UnitLoader, RestartsAfterAReset) {
    BootLoader l;
    std::vector<uint8_t> s = image(TestImage);
    // The wrong first byte fails the load, and the good bytes after it do not begin a new one: the
    // same loader needs restart() before it takes a stream again.
    s[0] = 0;
    feed_all(l, s);
    ASSERT_EQ(l.state(), BootLoader::State::Failed);
    l.restart();
    EXPECT_EQ(feed_all(l, image(TestImage)), BootLoader::State::Done);
}

TEST(UnitPrograms, UnknownWordsAreNoProgram) {
    // A program is known by a branch, an address inside the page such as 0xFA10, the two markers
    // and a known number. Each case breaks one part of this, and 0 means no program.
    struct Case {
        const char* what;
        std::vector<uint16_t> words;
    } cases[] = {
        {"no vectors", {dsp::kMarker0, dsp::kMarker1, dsp::kRms}},
        {"vector outside the page", {dsp::kBranch, 0xFB00, dsp::kMarker0, dsp::kMarker1, dsp::kRms}},
        {"no marker", {dsp::kBranch, 0xFA10, 0x1234, dsp::kMarker1, dsp::kRms}},
        {"unknown number", {dsp::kBranch, 0xFA10, dsp::kMarker0, dsp::kMarker1, 0x0042}},
        {"cut short", {dsp::kBranch, 0xFA10, dsp::kMarker0, dsp::kMarker1}},
    };
    for (const Case& c : cases) EXPECT_EQ(unit::recognise(c.words), 0) << c.what;
}

TEST(UnitPrograms, RecordsAreFramedWithTheirLength) {
    struct Case {
        uint16_t program;
        size_t bytes; // with the sync byte
    } cases[] = {{dsp::kRms, 27},      {dsp::kPeak, 27},     {dsp::kAnalyser, 26},
                 {dsp::kChStatus, 203}, {dsp::kModifier, 99}, {unit::kMeterlabProgram, 19}};
    for (const Case& c : cases) {
        auto gen = unit::make_generator(c.program);
        ASSERT_TRUE(gen) << c.program;
        std::vector<uint8_t> r = gen->next_record(0, unit::Signal{});
        ASSERT_EQ(r.size(), c.bytes) << c.program;
        EXPECT_EQ(r[0], 0xFF);
        unsigned sum = 0;
        // Only nibbles may stand between the sync and the check byte, so 0xFF cannot turn up among
        // them. The check byte carries their sum in its low four bits: nibbles adding up to 37
        // need a 5 there, as 37 & 15 is 5.
        for (size_t i = 1; i + 1 < r.size(); ++i) {
            EXPECT_LT(r[i], 16);
            sum += r[i];
        }
        EXPECT_EQ(r.back() & 15, sum & 15) << c.program;
    }
    EXPECT_FALSE(unit::make_generator(dsp::kIdle));
    EXPECT_FALSE(unit::make_generator(dsp::kTest));
}

TEST(UnitOptions, CommandsChangeTheSettings) {
    struct Case {
        const char* line;
        unit::Command want;
    } cases[] = {
        {"silent on", unit::Command::Done},    {"one-byte on", unit::Command::Done},
        {"quiet-after 2.5", unit::Command::Done}, {"answer-second-try yes", unit::Command::Done},
        {"silent maybe", unit::Command::Error}, {"quiet-after soon", unit::Command::Error},
        {"fly", unit::Command::Error},         {"quit", unit::Command::Quit},
        {"answer-delay 65", unit::Command::Done}, {"answer-delay -1", unit::Command::Error},
        {"answer-delay late", unit::Command::Error},
    };
    // All lines act on the same Options in order, so the checks at the end also show that a
    // refused command changes nothing: quiet_after is still 2.5 after "quiet-after soon", and
    // answer_delay_ms still 65 after -1 and "late".
    unit::Options o;
    std::string reply;
    for (const Case& c : cases) EXPECT_EQ(unit::apply_command(c.line, o, reply), c.want) << c.line;
    EXPECT_TRUE(o.silent && o.one_byte && o.answer_second_try);
    EXPECT_DOUBLE_EQ(o.quiet_after, 2.5);
    EXPECT_DOUBLE_EQ(o.answer_delay_ms, 65);
}

TEST(UnitOptions, AnswerDelayOption) {
    struct Case {
        const char* value;
        bool ok;
        double ms;
    } cases[] = {{"55", true, 55}, {"0.5", true, 0.5}, {"0", true, 0}, {"-3", false, 2}, {"soon", false, 2}};
    for (const Case& c : cases) {
        // Fresh for each value, so that a refused one shows the default of 2 ms still in place.
        unit::Options o;
        std::string error;
        char prog[] = "kivunit", opt[] = "--answer-delay";
        std::string value = c.value;
        char* argv[] = {prog, opt, value.data()};
        EXPECT_EQ(unit::parse_args(3, argv, o, error), c.ok) << c.value;
        EXPECT_DOUBLE_EQ(o.answer_delay_ms, c.ms) << c.value;
    }
}
