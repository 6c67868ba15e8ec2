// kivunit's analyser program read back through the analyser's own decoder: levels, errors, the
// clock and its time scale, corrupted checks; the scenario commands and the script.
#include "analyser_feed.h"
#include "unit/analyser_program.h"
#include "unit/options.h"
#include "unit/records.h"
#include "link/dsp_programs.h"

#include <gtest/gtest.h>

namespace {

struct Decoded {
    bool accepted = false;
    uint16_t left = 0, right = 0, stamp = 0;
    uint8_t flags = 0;
};

Decoded decode(const std::vector<uint8_t>& rec) {
    AnalyserLive s;
    Decoded d;
    for (uint8_t b : rec)
        if (analyser_byte(s, b, MeterParams{})) d = {true, s.m.peaklefthi, s.m.peakrighthi, s.rectime, s.recflags};
    return d;
}

TEST(UnitAnalyser, RecordsCarryLevelsErrorsAndTheScaledClock) {
    unit::Options o;
    std::string reply;
    ASSERT_EQ(unit::apply_command("left sine:-10", o, reply), unit::Command::Done);
    ASSERT_EQ(unit::apply_command("right silence", o, reply), unit::Command::Done);
    ASSERT_EQ(unit::apply_command("error crc on", o, reply), unit::Command::Done);
    ASSERT_EQ(unit::apply_command("error nolock on", o, reply), unit::Command::Done);
    EXPECT_EQ(reply, "errors nolock,crc");
    auto gen = unit::make_generator(dsp::kAnalyser, o);
    ASSERT_TRUE(gen);
    const std::vector<uint8_t> first = gen->next_record(0, unit::Signal{});
    EXPECT_EQ(first.size(), 26u);
    Decoded d = decode(first);
    ASSERT_TRUE(d.accepted);
    EXPECT_EQ(d.left, 400);
    EXPECT_EQ(d.right, unit::kPeakSilence);
    EXPECT_EQ(d.flags, 1 | 8);
    EXPECT_EQ(d.stamp, 0);

    ASSERT_EQ(unit::apply_command("error nolock off", o, reply), unit::Command::Done);
    d = decode(gen->next_record(1.0, unit::Signal{}));
    EXPECT_EQ(d.flags, 8);
    EXPECT_EQ(d.stamp, 152); // 1 s of 6.5536 ms stamps

    ASSERT_EQ(unit::apply_command("time-scale 60", o, reply), unit::Command::Done);
    d = decode(gen->next_record(2.0, unit::Signal{}));
    EXPECT_EQ(d.stamp, uint16_t(61.0 / 0.0065536)); // one more second, 60 times as fast

    o.level.over = 3;
    MeterParams p;
    AnalyserLive s;
    for (uint8_t b : gen->next_record(2.1, unit::Signal{})) analyser_byte(s, b, p);
    EXPECT_EQ(s.recflags, 8 | 32 | 64);
}

TEST(UnitAnalyser, CorruptedCheckIsDropped) {
    for (uint16_t left : {0, 1, 400, 65535}) {
        std::vector<uint8_t> r = unit::analyser_record(left, 5, 3, 0, 1, 0x1234);
        ASSERT_TRUE(decode(r).accepted);
        unit::corrupt_check(r);
        EXPECT_FALSE(decode(r).accepted) << left;
    }
}

TEST(UnitAnalyser, ScenarioCommandsAndOptions) {
    struct Case {
        const char* line;
        unit::Command want;
    } cases[] = {
        {"error parity on", unit::Command::Done}, {"error validity off", unit::Command::Done},
        {"error bogus on", unit::Command::Error}, {"error crc", unit::Command::Error},
        {"time-scale 0", unit::Command::Error},   {"corrupt 1.5", unit::Command::Error},
        {"corrupt 0.25", unit::Command::Done},    {"pause 2.5", unit::Command::Done},
        {"pause -1", unit::Command::Error},
    };
    unit::Options o;
    for (const Case& c : cases) {
        std::string reply;
        EXPECT_EQ(unit::apply_command(c.line, o, reply), c.want) << c.line << ": " << reply;
    }
    EXPECT_EQ(o.analyser.errors, unit::kErrParity);
    EXPECT_DOUBLE_EQ(o.scenario.corrupt, 0.25);
    EXPECT_EQ(o.scenario.pause_count, 1u);
    EXPECT_DOUBLE_EQ(o.scenario.pause_secs, 2.5);

    const char* argv[] = {"kivunit", "--error", "biphase", "--error", "validity", "--time-scale", "100",
                          "--corrupt", "0.1"};
    unit::Options a;
    std::string error;
    ASSERT_TRUE(unit::parse_args(9, const_cast<char**>(argv), a, error)) << error;
    EXPECT_EQ(a.analyser.errors, unit::kErrBiphase | unit::kErrValidity);
    EXPECT_DOUBLE_EQ(a.analyser.time_scale, 100);
    EXPECT_DOUBLE_EQ(a.scenario.corrupt, 0.1);
    const char* bad[] = {"kivunit", "--script", "/no/such/script"};
    EXPECT_FALSE(unit::parse_args(3, const_cast<char**>(bad), a, error));
}

TEST(UnitAnalyser, ScriptLines) {
    std::vector<unit::ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(unit::parse_script("# a scenario\n\n2.5 error crc on\n1 left sine:-6  \n4 error crc off # end\n",
                                   lines, error))
        << error;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0].at, 1);
    EXPECT_EQ(lines[0].command, "left sine:-6");
    EXPECT_EQ(lines[1].command, "error crc on");
    EXPECT_EQ(lines[2].command, "error crc off");
    EXPECT_FALSE(unit::parse_script("soon error crc on\n", lines, error));
    EXPECT_EQ(error, "line 1: not a time in seconds: soon");
    EXPECT_FALSE(unit::parse_script("3\n", lines, error));
}

} // namespace
