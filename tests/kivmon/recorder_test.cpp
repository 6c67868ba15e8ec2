// The rolling recordings: steps from time stamps as the analyser counts them, files of their
// length one after the other, a new file on request, the steps of a lost link.
#include "kivmon/recorder.h"

#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "analyser/erl_format.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::time_t kStart = 1798765200; // 2027-01-01T01:00:00Z

// Stamp units per second: 10 000 000 / 65536.
constexpr double kUnitsPerSecond = 152.587890625;

struct Rig {
    Recorder r;
    double seconds = 0; // the unit's clock
    std::vector<FinishedFile> files;
    Rig(int length) {
        RecorderConfig c;
        c.name = "studio";
        c.source = "/dev/ttyS0";
        c.file_length = length;
        recorder_init(r, c);
    }
    // A record every `every` seconds of the unit's clock until it reads `until`.
    void run(double until, double every = 0.05417, uint8_t flags = 0, uint16_t level = 800) {
        for (; seconds < until; seconds += every) {
            const uint16_t stamp = uint16_t(uint64_t(seconds * kUnitsPerSecond) & 0xFFFF);
            recorder_record(r, level, uint16_t(level + 40), flags, stamp, kStart + std::time_t(seconds));
        }
        take();
    }
    void take() {
        for (FinishedFile& f : r.finished) files.push_back(std::move(f));
        r.finished.clear();
    }
};

// The body of a file: its entries after the header.
std::string body(const std::string& bytes) { return bytes.substr(bytes.find('\0') + 1); }

TEST(Recorder, StepsAreTheAnalysersSteps) {
    // The analyser's own count over the same stamps: the same step for every record.
    reset_system_state();
    Rig rig(6000);
    AnalyserLive live;
    analyser.AcqState = 1;
    recording_starts(live);
    double t = 0;
    for (int i = 0; i < 3000; ++i, t += 0.0541) {
        const uint16_t stamp = uint16_t(uint64_t(t * kUnitsPerSecond + 40000) & 0xFFFF); // wraps on the way
        recorder_record(rig.r, 800, 800, 0, stamp, kStart);
        accept_record(live, 800, 800, stamp);
        ASSERT_EQ(rig.r.cur_step, analyser.CurStep) << "record " << i;
    }
    reset_system_state();
}

TEST(Recorder, FilesFollowOneAnotherWithoutALostOrDoubledStep) {
    Rig rig(100);
    rig.run(350.5);
    recorder_finish(rig.r);
    rig.take();
    ASSERT_EQ(rig.files.size(), 4u);
    std::string all;
    for (size_t i = 0; i < rig.files.size(); ++i) {
        const FinishedFile& f = rig.files[i];
        EXPECT_EQ(f.steps, i < 3 ? 100 : 51);
        EXPECT_EQ(body(f.bytes).size(), size_t(f.steps) * kStepEntryBytes);
        all += body(f.bytes);
    }
    for (int step = 0; step < 351; ++step)
        EXPECT_EQ(all.substr(size_t(step) * 5, 5), std::string("\x03\x20\x03\x48\x00", 5)) << "step " << step;
    EXPECT_EQ(rig.files[0].file_name, "studio-20270101T010000Z.erl");
    EXPECT_EQ(rig.files[1].file_name, "studio-20270101T010140Z.erl");
    EXPECT_EQ(rig.files[3].file_name, "studio-20270101T010500Z.erl");
}

TEST(Recorder, ANameThatIsTakenIsNotWrittenOver) {
    Rig rig(10);
    rig.r.config.name_taken = [](const std::string& f) {
        return f == "studio-20270101T010000Z.erl" || f == "studio-20270101T010001Z.erl";
    };
    rig.run(1);
    EXPECT_EQ(rig.r.file.file_name, "studio-20270101T010002Z.erl");
}

TEST(Recorder, AFileIsAnAnalyserFile) {
    Rig rig(10);
    rig.run(12);
    ASSERT_EQ(rig.files.size(), 1u);
    const std::string& bytes = rig.files[0].bytes;
    size_t pos = 0;
    ErlHeaderRead h = Read_ErlHeader(bytes_source(bytes, &pos));
    EXPECT_TRUE(h.terminated);
    EXPECT_EQ(h.header.texts[0], "studio");
    EXPECT_EQ(h.header.texts[1], "Recorded by kivmon");
    EXPECT_EQ(h.header.texts[3], "/dev/ttyS0");
    EXPECT_EQ(h.header.texts[4], " 2");
    EXPECT_EQ(bytes.size() - pos, 50u);
    rig.run(22);
    ASSERT_EQ(rig.files.size(), 2u);
    pos = 0;
    h = Read_ErlHeader(bytes_source(rig.files[1].bytes, &pos));
    EXPECT_EQ(h.header.texts[1], "Recorded by kivmon, after studio-20270101T010000Z.erl");
}

TEST(Recorder, TheCurrentFileHoldsTheStepsSoFar) {
    Rig rig(100);
    EXPECT_EQ(recorder_current_bytes(rig.r), "");
    rig.run(5.5);
    EXPECT_EQ(body(recorder_current_bytes(rig.r)).size(), 6u * 5);
}

TEST(Recorder, ANewFileBeginsWithTheNextStep) {
    Rig rig(100);
    rig.run(10.5);
    recorder_new_file(rig.r, true);
    rig.take();
    EXPECT_TRUE(rig.files.empty()) << "step 10 is still being filled";
    rig.run(20.5);
    ASSERT_EQ(rig.files.size(), 1u);
    EXPECT_EQ(rig.files[0].steps, 11);
    EXPECT_EQ(rig.r.file.first, 11);
    EXPECT_EQ(rig.r.file.used, 10);
    // Without records it ends at once; the next record opens the next file.
    recorder_new_file(rig.r, false);
    rig.take();
    ASSERT_EQ(rig.files.size(), 2u);
    EXPECT_EQ(rig.files[1].steps, 10);
    EXPECT_FALSE(rig.r.file_open);
    rig.run(21); // the rest of step 20 has no file left
    EXPECT_FALSE(rig.r.file_open);
    rig.run(25.5);
    EXPECT_EQ(rig.r.file.first, 21);
}

TEST(Recorder, TheStepsOfALostLinkStayWithoutData) {
    Rig rig(100);
    rig.run(10.5);
    // The unit restarts its clock from 0; 7 steps went by without records.
    rig.seconds = 0;
    recorder_rebase(rig.r, 7);
    rig.run(3.5);
    EXPECT_EQ(rig.r.cur_step, 17 + 3);
    const std::string b = body(recorder_current_bytes(rig.r));
    for (int step = 11; step < 17; ++step) EXPECT_EQ(b.substr(size_t(step) * 5, 5), std::string("\xFF\xFF\xFF\xFF\x00", 5));
    EXPECT_EQ(b.substr(17 * 5, 2), "\x03\x20");
    // A gap past the file's end: the files in between are written whole, without data.
    rig.seconds = 0;
    recorder_rebase(rig.r, 250);
    rig.run(1);
    rig.take();
    ASSERT_EQ(rig.files.size(), 2u);
    EXPECT_EQ(rig.files[0].steps, 100);
    EXPECT_EQ(rig.files[1].steps, 100);
    std::string empty;
    for (int i = 0; i < 100; ++i) empty += std::string("\xFF\xFF\xFF\xFF\x00", 5);
    EXPECT_EQ(body(rig.files[1].bytes), empty);
    EXPECT_EQ(rig.r.file.first, 200);
    EXPECT_EQ(rig.r.cur_step, 270);
}

TEST(Recorder, AStepKeepsTheLoudestLevelsAndEveryErrorBit) {
    Rig rig(100);
    const uint16_t stamps[] = {0, 20, 40, 60};
    const uint16_t levels[] = {900, 400, 1200, 500};
    const uint8_t flags[] = {8, 1, 0, 32};
    for (int i = 0; i < 4; ++i) recorder_record(rig.r, levels[i], uint16_t(levels[i] + 1), flags[i], stamps[i], kStart);
    EXPECT_EQ(body(recorder_current_bytes(rig.r)), std::string("\x01\x90\x01\x91\x29", 5));
}

} // namespace
