// kivunit's analyser program read back through the analyser's own decoder: levels, errors, the
// clock and its time scale, corrupted checks; the scenario commands and the script.
#include "analyser_feed.h"
#include "analyser/erl_data.h"
#include "analyser/erl_format.h"
#include "tests/system_state.h"
#include "unit/analyser_program.h"
#include "unit/generators.h"
#include "unit/options.h"
#include "unit/records.h"
#include "link/dsp_programs.h"
#include "link/images.h"
#include "unit/unit.h"
#include "tests/temp_windir.h"

#include <gtest/gtest.h>

#include <array>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the decoder held after the last record it accepted. If none was accepted, the values stay
// zero, so check accepted before trusting a zero.
struct Decoded {
    bool accepted = false;
    uint16_t left = 0, right = 0, stamp = 0;
    uint8_t flags = 0;
};

// Feeds the bytes to a decoder that starts fresh on each call, so no half-read record carries over
// from one call to the next.
Decoded decode(const std::vector<uint8_t>& rec) {
    AnalyserLive s;
    Decoded d;
    for (uint8_t b : rec)
        if (analyser_byte(s, b, MeterParams{})) d = {true, s.m.peaklefthi, s.m.peakrighthi, s.rectime, s.recflags};
    return d;
}

// The generator is made once and goes on reading o, so commands applied later show in its next
// record. The steps build on each other: the errors and the clock carry over, and the times passed
// to next_record go forward.
TEST(UnitAnalyser, RecordsCarryLevelsErrorsAndTheScaledClock) {
    unit::Options o;
    std::string reply;
    ASSERT_EQ(unit::apply_command("left sine:-10", o, reply), unit::Command::Done);
    ASSERT_EQ(unit::apply_command("right silence", o, reply), unit::Command::Done);
    ASSERT_EQ(unit::apply_command("error crc on", o, reply), unit::Command::Done);
    ASSERT_EQ(unit::apply_command("error nolock on", o, reply), unit::Command::Done);
    // The reply lists the errors that are on in a fixed order, not in the order of the commands:
    // crc was switched on first.
    EXPECT_EQ(reply, "errors nolock,crc");
    auto gen = unit::make_generator(dsp::kAnalyser, o);
    ASSERT_TRUE(gen);
    const std::vector<uint8_t> first = gen->next_record(0, unit::Signal{});
    EXPECT_EQ(first.size(), 26u);
    Decoded d = decode(first);
    ASSERT_TRUE(d.accepted);
    EXPECT_EQ(d.left, 400);
    EXPECT_EQ(d.right, unit::kPeakSilence);
    // Bit 1 is nolock and bit 8 is crc; the next record, with nolock off, keeps just the 8.
    EXPECT_EQ(d.flags, 1 | 8);
    EXPECT_EQ(d.stamp, 0);

    ASSERT_EQ(unit::apply_command("error nolock off", o, reply), unit::Command::Done);
    d = decode(gen->next_record(1.0, unit::Signal{}));
    EXPECT_EQ(d.flags, 8);
    // 1 / 0.0065536 is 152.59, and the fraction is cut off.
    EXPECT_EQ(d.stamp, 152); // 1 s of 6.5536 ms stamps

    ASSERT_EQ(unit::apply_command("time-scale 60", o, reply), unit::Command::Done);
    d = decode(gen->next_record(2.0, unit::Signal{}));
    // The new scale counts from the previous record on and does not stretch the second already
    // passed: 1 + 60 = 61 s, which gives stamp 9307. The 16-bit stamp would wrap after about 429
    // s.
    EXPECT_EQ(d.stamp, uint16_t(61.0 / 0.0065536)); // one more second, 60 times as fast

    // The value 3 sets both over flags, 32 and 64; the 8 is the crc error, still on from above.
    o.level.over = 3;
    MeterParams p;
    AnalyserLive s;
    for (uint8_t b : gen->next_record(2.1, unit::Signal{})) analyser_byte(s, b, p);
    EXPECT_EQ(s.recflags, 8 | 32 | 64);
}

TEST(UnitAnalyser, CorruptedCheckIsDropped) {
    for (uint16_t left : {0, 1, 400, 65535}) {
        std::vector<uint8_t> r = unit::analyser_record(left, 5, 3, 0, 1, 0x1234);
        // The record must pass before it is corrupted, or the rejection below could have another
        // cause.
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
    // One set of options runs through all the cases, so the checks after the loop also show that a
    // refused command leaves earlier values alone: "corrupt 1.5" and "pause -1" change nothing.
    unit::Options o;
    for (const Case& c : cases) {
        std::string reply;
        EXPECT_EQ(unit::apply_command(c.line, o, reply), c.want) << c.line << ": " << reply;
    }
    EXPECT_EQ(o.analyser.errors, unit::kErrParity);
    EXPECT_DOUBLE_EQ(o.scenario.corrupt, 0.25);
    // The count goes up with each accepted pause, which lets a running unit notice a new pause
    // even if its length is the same.
    EXPECT_EQ(o.scenario.pause_count, 1u);
    EXPECT_DOUBLE_EQ(o.scenario.pause_secs, 2.5);

    // A repeated --error adds to the errors already chosen. The 9 passed below is the number of
    // entries here and must change with them.
    const char* argv[] = {"kivunit", "--error", "biphase", "--error", "validity", "--time-scale", "100",
                          "--corrupt", "0.1"};
    unit::Options a;
    std::string error;
    ASSERT_TRUE(unit::parse_args(9, const_cast<char**>(argv), a, error)) << error;
    EXPECT_EQ(a.analyser.errors, unit::kErrBiphase | unit::kErrValidity);
    EXPECT_DOUBLE_EQ(a.analyser.time_scale, 100);
    EXPECT_DOUBLE_EQ(a.scenario.corrupt, 0.1);
    const char* bad[] = {"kivunit", "--script", "/no/such/script"};
    // A script that cannot be read already fails the parsing of the arguments.
    EXPECT_FALSE(unit::parse_args(3, const_cast<char**>(bad), a, error));
}

// A script that is no file is refused with the reason, at once: a FIFO would hold kivunit until
// someone writes to it, a device would be read for ever.
TEST(UnitAnalyser, AScriptMustBeARegularFile) {
    TempWindir dir;
    const std::string fifo = dir.path() + "/fifo", zero = dir.path() + "/zero";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    struct Case {
        std::string path, reason;
    } cases[] = {
        {"/no/such/script", "No such file or directory"},
        {fifo, "Not a regular file"},
        {zero, "Not a regular file"},
        {dir.path(), "Is a directory"},
    };
    for (const Case& c : cases) {
        std::vector<unit::ScriptLine> lines;
        std::string error;
        EXPECT_FALSE(unit::load_script(c.path, lines, error)) << c.path;
        EXPECT_EQ(error, "cannot read the script " + c.path + ": " + c.reason);
    }
}

TEST(UnitAnalyser, ScriptLines) {
    std::vector<unit::ScriptLine> lines;
    std::string error;
    // Covers a comment line, an empty line, trailing spaces and a comment after a command. The
    // lines come back sorted by time, so the command at 1 s is first although it is written after
    // the one at 2.5 s.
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
    // A time with no command after it is an error too.
    EXPECT_FALSE(unit::parse_script("3\n", lines, error));
}

// The unit's core booted with the analyser's program, its output decoded as the PC would.
struct BootedUnit {
    // Must stay declared before u, which is built from it. The unit goes on reading these options,
    // so a test changes them here while it runs.
    unit::Options opt;
    unit::Timeline tl; // no file
    unit::Unit u{opt, tl};
    AnalyserLive pc;
    int accepted = 0, records = 0;
    double t = 0;
    BootedUnit() {
        const unit::LineMode download{19200, 8, 2, 'n'}, reset{0, 8, 2, 'n'}, records_mode{4800, 8, 1, 'n'};
        // The order is the boot sequence: line speed 0 between two downloads' settings is the
        // reset, then the program arrives at 19200, and the change to 4800 starts the records. The
        // times must not run backwards.
        u.line(download, 0);
        u.line(reset, 0);
        u.line(download, 0.056);
        u.received(AnalyserImage.bytes, AnalyserImage.length, 0.112);
        u.line(records_mode, 0.168);
        t = 0.168;
    }
    // Runs the unit for the given seconds; returns the seconds in which no byte came.
    double run(double seconds) {
        double quiet = 0, last = t;
        // Steps of 0.5 ms are finer than a byte, which takes about 2.1 ms at 4800 baud with 10
        // bits, so many ticks return nothing.
        for (const double end = t + seconds; t < end; t += 0.0005) {
            const std::vector<uint8_t> out = u.tick(t);
            if (out.empty()) continue;
            // Keeps the longest single gap. A silence still lasting when the run ends is not
            // counted, so run for longer than the pause to be measured.
            quiet = std::max(quiet, t - last);
            last = t;
            for (uint8_t b : out) {
                // Looks at the decoder as it was before this byte, so it has to come before
                // analyser_byte. Good and bad records both count here.
                records += b == 255 && pc.m.bytenum != 0;
                accepted += analyser_byte(pc, b, MeterParams{});
            }
        }
        return quiet;
    }
};

TEST(UnitAnalyser, CorruptedShareAndPauseOnTheLine) {
    BootedUnit b;
    b.opt.scenario.corrupt = 0.25;
    b.run(20);
    // 20 s at 480 bytes a second is 9600 bytes, or about 369 records. The tolerance of 0.06 below
    // is then about 22 records either way.
    ASSERT_GT(b.records, 300); // 26-byte records at 480 bytes a second
    const double share = 1.0 - double(b.accepted) / b.records;
    EXPECT_NEAR(share, 0.25, 0.06);

    b.opt.scenario.corrupt = 0;
    b.opt.scenario.pause_secs = 1.5;
    // Raising the count is what starts the pause; the length alone does not.
    ++b.opt.scenario.pause_count;
    const int before = b.accepted;
    EXPECT_NEAR(b.run(4), 1.5, 0.1) << "no byte for the pause";
    // 4 s less the pause leaves 2.5 s, or about 46 records. Corruption was set to 0 above so that
    // all of them can be accepted.
    EXPECT_GT(b.accepted, before + 40) << "then the records go on, all of them good";
}

// A recording at a unit whose clock runs 20 times as fast: a record every 54 ms carries 1.08 s,
// so every twelfth record or so skips a second. The statistics shown while recording count every
// step with records up to the current one; the current step is counted when the next begins, so
// the saved and reloaded recording counts exactly that step more.
TEST(UnitAnalyser, LiveStatisticsAgreeWithTheSavedRecordingAtAFastClock) {
    reset_system_state();
    unit::Options o;
    o.analyser.time_scale = 20;
    auto gen = unit::make_generator(dsp::kAnalyser, o);
    ASSERT_TRUE(gen);
    AnalyserLive s;
    start_live(s);
    recording_starts(s);
    analyser.AcqState = kAcqRunning;
    const double period = double(unit::kAnalyserRecordBytes) / 480;
    for (int k = 0; k < 120; ++k) {
        o.analyser.errors = uint8_t((k % 3 == 0 ? unit::kErrCrc : 0) | (k % 5 == 0 ? unit::kErrNoLock : 0) |
                                    (k % 7 == 0 ? unit::kErrParity : 0));
        o.level.left.level_db = k % 11 == 0 ? -3 : -20; // a louder record now and then
        ASSERT_EQ(antest::feed(s, gen->next_record(k * period, unit::Signal{})).accepted, 1);
    }
    ASSERT_GT(analyser.CurStep, 125) << "seconds were skipped";
    analyser.AcqState = kAcqStopped;

    // Live, with the current step added as the next step would add it.
    std::array<int, kErrorBits> live{};
    for (int bit = 0; bit < kErrorBits; ++bit)
        live[size_t(bit)] = analyser.ErrCount[bit] + ((step_flags(analyser.CurStep) >> bit) & 1);
    const uint16_t live_max_l = std::min(analyser.MaxLevelL, step_level_l(analyser.CurStep));
    EXPECT_GT(live[0] + live[2] + live[3], 0);

    std::string body;
    Write_ErlData(body);
    Clear_Statistics();
    size_t pos = 0;
    Load_ErlData(bytes_source(body, &pos));
    std::array<int, kErrorBits> reloaded{};
    for (int bit = 0; bit < kErrorBits; ++bit) reloaded[size_t(bit)] = analyser.ErrCount[bit];
    EXPECT_EQ(live, reloaded);
    EXPECT_EQ(live_max_l, analyser.MaxLevelL);
}

} // namespace
