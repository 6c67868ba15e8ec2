// The sign "No data from the unit" of every function that reads records, against kivunit over a
// pty: never while the records come at their pace, up at the first tick past its threshold once
// they stop (the unit resetting itself, its port hanging up, garbage on the line), with the reason,
// and gone with the next good record or the watchdog's restart.
#include "base/program.h"
#include "link/link.h"
#include "link/no_data.h"
#include "platform/headless/headless.h"
#include "platform/kernel.h"
#include "shell/functions.h"
#include "tests/faults/fault_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace faults;

namespace {

struct SignFault {
    const char* command;
    const char* reason; // the sign's second line begins so
    const char* event;  // the unit's event once it can be booted again; nullptr: the records come back by themselves
};
const SignFault kSignFaults[] = {
    {"reset-self", "Nothing received", "reset-self"},
    {"garbage 3", "Bytes arrive, but no good record", nullptr},
    {"hangup 1", "The line hung up", "back"},
};

class NoDataSign : public FaultRun {
protected:
    // Ticks the no-data timer as the window manager would, messages pumped between ticks, until
    // cond holds or timeout_ms pass. Every tick notes the sign and the time since the last record.
    bool tick_until(const std::function<bool()>& cond, int timeout_ms) {
        const uint32_t end = kernel::get_tick_count() + uint32_t(timeout_ms);
        while (int32_t(end - kernel::get_tick_count()) > 0) {
            headless::fire_timer(hwnd, program.ID_NoData);
            const uint32_t since = kernel::get_tick_count() - no_data.last_record_ms;
            const bool shown = !headless::overlay_text(hwnd).empty();
            if (shown && !was_shown) {
                shown_since = since;
                tick_before = last_since;
                ++appearances;
            }
            if (!shown) max_since_unsigned = std::max(max_since_unsigned, since);
            was_shown = shown;
            last_since = since;
            if (cond()) return true;
            headless::pump_until(cond, 10);
        }
        return cond();
    }
    bool sign_shown() const { return !headless::overlay_text(hwnd).empty(); }
    uint32_t threshold() const { return NoData_Threshold(function_link(program.functsel).record_ms); }

    bool was_shown = false;
    uint32_t shown_since = 0, tick_before = 0, last_since = 0, max_since_unsigned = 0;
    int appearances = 0;

    // Each fault in turn while function fc runs.
    void each_fault(const FunctionCase* fc) {
        for (const SignFault& f : kSignFaults) {
            SCOPED_TRACE(std::string(fc->name) + ", " + f.command);
            was_shown = false;
            appearances = 0;
            max_since_unsigned = 0;
            run(*fc);
            // Records at their pace, the slowest function's included, for as long as the sign's
            // threshold three times over.
            const uint32_t records = no_data.records, span = 3 * threshold();
            const uint32_t flowing_from = kernel::get_tick_count();
            tick_until([&] { return kernel::get_tick_count() - flowing_from >= span; }, int(span) + 30000);
            EXPECT_GT(no_data.records, records + 2);
            // A sign here would mean the records really stopped for that long (a stalled machine).
            if (appearances > 0) EXPECT_GE(max_since_unsigned + 1000, threshold());
            else EXPECT_LT(max_since_unsigned, threshold());
            const int before = appearances;

            fault(f.command);
            ASSERT_TRUE(tick_until([&] { return sign_shown(); }, 30000)) << "no sign";
            EXPECT_EQ(appearances, before + 1);
            // Up at the first tick past the threshold, not before.
            EXPECT_GE(shown_since, threshold());
            EXPECT_LT(tick_before, threshold());
            std::printf("%s, %s: sign after %u ms without a record (threshold %u ms)\n", fc->name, f.command,
                        shown_since, threshold());
            const std::string text = headless::overlay_text(hwnd);
            EXPECT_EQ(text.rfind("No data from the unit\n", 0), 0u) << text;
            EXPECT_NE(text.find(std::string("\n") + f.reason), std::string::npos) << text;
            EXPECT_NE(text.find("\nLast good record "), std::string::npos) << text;
            EXPECT_EQ(program.functsel, fc->functsel); // the watchdog has not acted

            // The records come back: after garbage by themselves, else with the watchdog's restart.
            const uint32_t back_from = no_data.records;
            if (f.event) {
                ASSERT_TRUE(headless::pump_until([&] { return count(f.event) > 0; }, 30000));
                const size_t boots = count("boot");
                watchdog_until([this, boots] { return count("boot") > boots; });
                EXPECT_FALSE(sign_shown()); // the restart took it away
            }
            ASSERT_TRUE(tick_until([&] { return no_data.records > back_from && !sign_shown(); }, 30000))
                << headless::overlay_text(hwnd);
            next_case();
        }
    }
};

TEST_F(NoDataSign, RmsLevelMeter) { each_fault(&kRms); }
TEST_F(NoDataSign, PeakLevelMeter) { each_fault(&kPeak); }
TEST_F(NoDataSign, ChannelStatusDisplay) { each_fault(&kChStatus); }
TEST_F(NoDataSign, Analyser) { each_fault(&kAnalyser); }
TEST_F(NoDataSign, ChannelStatusModifier) { each_fault(&kModifier); }

} // namespace
