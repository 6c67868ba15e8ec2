// The no-data watch on the fake clock: its threshold per record interval, when the sign comes,
// what it says, and that a record, the link's end or its start take it away.
#include "base/program.h"
#include "link/no_data.h"
#include "platform/headless/headless.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

namespace {

TEST(NoDataThreshold, FourRecordIntervalsAtLeastOneSecond) {
    // The threshold is four times the record interval but not below 1000 ms: 250 gives exactly
    // 1000, 251 is the first to exceed it with 1004, and 423 gives 1692. An interval of 0 gets the
    // floor too.
    struct Case {
        uint16_t record_ms;
        uint32_t threshold;
    } cases[] = {{0, 1000}, {54, 1000}, {56, 1000}, {206, 1000}, {250, 1000}, {251, 1004}, {423, 1692}};
    for (const Case& c : cases) EXPECT_EQ(NoData_Threshold(c.record_ms), c.threshold) << c.record_ms;
}

// Routes the sign to the headless overlay, so sign() reads back what the watch last put on the
// window. The clock moves only when a test advances it, which makes the thresholds exact to the
// millisecond.
class NoDataWatch : public testing::Test {
protected:
    void SetUp() override {
        reset_system_state();
        Set_NoDataSign(user::set_overlay_text);
        headless::use_fake_clock(5000);
        user::WindowClass wc{"NoDataWatch", 0, user::def_window_proc, nullptr, RGB(192, 192, 192), nullptr};
        ASSERT_TRUE(user::register_class(wc));
        // NoData_Tick is handed the window, but Record_Accepted and NoData_LinkDown are not, so
        // the handle is stored in program as well.
        hwnd = program.hKIVWnd = user::create_window("NoDataWatch", "KIV", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0);
    }
    void TearDown() override { headless::reset(); }
    std::string sign() { return headless::overlay_text(hwnd); }
    HWND hwnd = 0;
};

TEST_F(NoDataWatch, TheSignComesAtTheThresholdAndSaysWhy) {
    struct Case {
        const char* what;
        uint16_t record_ms;
        uint32_t silent_ms;
        uint32_t bytes;
        // Must not exceed silent_ms: the rest of the silence is an unsigned difference and would
        // wrap.
        uint32_t bytes_at_ms; // when they came, after the last record
        bool hung_up;
        const char* text; // "" for no sign
    } cases[] = {
        {"level records, just short", 56, 999, 0, 0, false, ""},
        {"level records, at 1 s", 56, 1000, 0, 0, false, "No data from the unit\nNothing received\nLast good record 1 s ago"},
        {"the slowest records, at 1.6 s", 423, 1691, 0, 0, false, ""},
        {"the slowest records, at 4 records", 423, 1692, 0, 0, false,
         "No data from the unit\nNothing received\nLast good record 1 s ago"},
        {"garbage", 54, 2500, 300, 2400, false,
         "No data from the unit\nBytes arrive, but no good record\nLast good record 2 s ago"},
        {"a record cut short, then silence", 56, 1500, 10, 20, false,
         "No data from the unit\nNothing received\nLast good record 1 s ago"},
        {"hung up", 206, 12000, 10, 0, true, "No data from the unit\nThe line hung up\nLast good record 12 s ago"},
    };
    // The age in the text is in whole seconds, rounded down: 1692 ms reads as 1 s, 2500 ms as 2 s.
    // Bytes count as arriving only if recent: those 100 ms old at the check do, those 1480 ms old
    // read as nothing received.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoData_LinkUp(c.record_ms);
        // Accepted at the same tick as the link's start, so silent_ms is counted from here.
        Record_Accepted();
        headless::advance_clock(c.bytes_at_ms);
        if (c.bytes) NoData_Bytes(c.bytes);
        headless::advance_clock(c.silent_ms - c.bytes_at_ms);
        EXPECT_EQ(NoData_Now(kernel::get_tick_count(), c.hung_up, {}), c.text);
        NoData_LinkDown();
    }
}

TEST_F(NoDataWatch, ARecordTheLinksEndAndNoLinkTakeTheSignAway) {
    NoData_LinkUp(56);
    // No record has come yet, so the age runs from the link's start: 1300 ms reads as 1 s, and the
    // next tick at 2300 ms rewrites the sign to 2 s.
    headless::advance_clock(1300);
    NoData_Tick(hwnd);
    EXPECT_EQ(sign(), "No data from the unit\nNothing received\nLast good record 1 s ago");
    headless::advance_clock(1000);
    NoData_Tick(hwnd);
    EXPECT_EQ(sign(), "No data from the unit\nNothing received\nLast good record 2 s ago");
    // Any nonzero value would do: it shows that accepting a record also clears the count.
    program.WatchdogCT = 9;
    Record_Accepted(); // at once, not at the next tick
    EXPECT_EQ(sign(), "");
    EXPECT_EQ(program.WatchdogCT, 0);
    headless::advance_clock(1500);
    NoData_Tick(hwnd);
    EXPECT_NE(sign(), "");
    NoData_LinkDown();
    EXPECT_EQ(sign(), "");
    headless::advance_clock(5000);
    NoData_Tick(hwnd); // no link, no records awaited: no sign
    EXPECT_EQ(sign(), "");
    // NoData_Threshold(0) is 1000, yet 5000 ms of silence must raise no sign: an interval of 0
    // turns the watch off.
    NoData_LinkUp(0); // a link without records (the file viewer's test boot)
    headless::advance_clock(5000);
    NoData_Tick(hwnd);
    EXPECT_EQ(sign(), "");
}

} // namespace
