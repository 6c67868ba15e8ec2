// A unit that sends at another rate than the line's from its start: any two bytes pass for its
// answer, so the function starts; none of its garbled records is accepted, and the watchdog's
// restart boots it again without a word (the restart itself succeeds).
#include "base/program.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "resources/kiv1_ids.h"
#include "tests/faults/fault_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace faults;

namespace {

class WrongRateStart : public FaultRun {};

TEST_F(WrongRateStart, TheFunctionRunsAcceptingNothingAndTheWatchdogRestarts) {
    for (const char* rate : {"9600", "2400"}) {
        SCOPED_TRACE(rate);
        start_unit({"--rate", rate});
        start_program();
        headless::command(hwnd, IDM_RMS);
        ASSERT_EQ(program.functsel, FUNC_RMS);
        ASSERT_EQ(serial_link.RS232activ, 1);
        clear_drawn();
        ASSERT_TRUE(take_in_chunks(std::string("record at ") + rate, 10));
        EXPECT_FALSE(drawn());
        const size_t boots = count("boot");
        watchdog_until([this, boots] { return count("boot") > boots; });
        EXPECT_GT(count("boot"), boots);
        EXPECT_EQ(program.functsel, FUNC_RMS);
        EXPECT_TRUE(headless::message_boxes().empty());
        next_case();
    }
}

} // namespace
