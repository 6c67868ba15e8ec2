// Garbage, floods of one byte and the unit's records at a wrong rate while each function runs: the
// program goes on taking messages without spinning, accepts no record from them (nothing is
// drawn), and takes the proper records again when they come back.
#include "base/program.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "tests/faults/fault_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace faults;

namespace {

struct Flood {
    const char* what;
    std::vector<std::string> begin, end; // commands to the unit
    const char* sent;                    // the unit's "what" of the flood's bytes
};

// A flood lasts until the test ends it, once 400 bytes of it have been taken in. 0xFF at twice
// the rate gives the receiver nothing at all (each start bit is over before its middle), so it is
// not among them.
const Flood kFloods[] = {
    {"0xFF at the line's rate", {"flood 0xFF 600"}, {"garbage 0"}, "flood"},
    {"0x00 at the line's rate", {"flood 0 600"}, {"garbage 0"}, "flood"},
    {"garbage at the line's rate", {"garbage 600"}, {"garbage 0"}, "garbage"},
    {"the records at twice the rate", {"rate 9600"}, {"rate off"}, "record at 9600"},
    {"the records at half the rate", {"rate 2400"}, {"rate off"}, "record at 2400"},
    {"0xFF at half the rate", {"rate 2400", "flood 0xFF 600"}, {"garbage 0", "rate off"}, "flood at 2400"},
    {"garbage at twice the rate", {"rate 9600", "garbage 600"}, {"garbage 0", "rate off"}, "garbage at 9600"},
};

class Floods : public FaultRun {
protected:
    // Floods that held a frame passing the check by chance.
    int chance_frames = 0;

    void each_flood(const FunctionCase& fc) {
        for (const Flood& f : kFloods) {
            SCOPED_TRACE(f.what);
            run(fc);
            for (const std::string& c : f.begin) fault(c);
            // Once the flood's second chunk is in, every proper record before it has been taken.
            ASSERT_TRUE(take_in_chunks(f.sent, 2));
            clear_drawn();
            ReaderWakeups wakeups;
            const size_t from = sent_of(f.sent);
            size_t target = 0;
            ASSERT_TRUE(headless::pump_until(
                [&] {
                    if (sent_of(f.sent) - from >= 400) target = sent_through(f.sent, chunks_of(f.sent));
                    return target > 0;
                },
                60000));
            ASSERT_TRUE(take_in(target));
            // A frame that passes the check nibble by chance is a record to the program: only
            // garbage without one must give none.
            if (frames_passing_check(bytes_of(f.sent), fc.check_pos) == 0)
                EXPECT_FALSE(drawn()) << "a record was accepted from the flood";
            else
                ++chance_frames;
            EXPECT_LE(wakeups.seen(), wakeups.allowed());
            EXPECT_EQ(program.functsel, fc.functsel);
            EXPECT_EQ(serial_link.RS232activ, 1);
            EXPECT_TRUE(headless::message_boxes().empty());

            for (const std::string& c : f.end) fault(c);
            EXPECT_TRUE(headless::pump_until([this] { return drawn(); }, 30000)) << "no record after the flood";
            next_case();
        }
        RecordProperty("floods_with_a_frame_passing_the_check", chance_frames);
    }
};

TEST_F(Floods, WhileTheRmsLevelMeterRuns) { each_flood(kRms); }
TEST_F(Floods, WhileThePeakLevelMeterRuns) { each_flood(kPeak); }
TEST_F(Floods, WhileTheChannelStatusDisplayRuns) { each_flood(kChStatus); }
TEST_F(Floods, WhileTheAnalyserRuns) { each_flood(kAnalyser); }
TEST_F(Floods, WhileTheModifierRuns) { each_flood(kModifier); }

} // namespace
