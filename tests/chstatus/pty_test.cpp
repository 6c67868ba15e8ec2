// The channel status display end to end: kivunit's channel status program on a pty, the link
// started as for function 2, the receive operation drawing into the headless window.
#include "base/page_scroll.h"
#include "base/settings.h"
#include "chstatus/chstatus.h"
#include "chstatus/chstatus_display.h"
#include "chstatus/chstatus_record.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "record_bytes.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "shell/shell.h"
#include "tests/function_pty.h"
#include "tests/link/test_support.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using linktest::PtyPair;

class ChStatusOverPty : public FunctionOverPty {
protected:
    void SetUp() override {
        open_window(Rec_ChStatus, 1016, 638);
        program.ID_Demo = 7;
    }
    // kivunit with the options as COM2, the channel status program started and the page painted.
    void start(const std::vector<std::string>& options) {
        start_unit(options, FUNC_CHSTATUS);
        Paint_ChStatus(hwnd);
    }
};

TEST_F(ChStatusOverPty, ProfessionalBlockIsShown) {
    start({"--cs", "pro48"});
    program.WatchdogCT = 40;
    ASSERT_TRUE(headless::pump_until([&] { return count("ORIG") >= 2; }, 10000)); // both subframes
    EXPECT_EQ(program.WatchdogCT, 0);
    for (const char* t : {"Professional", "Locked", "48 kHz", "Stereophonic", "Main audio", "24 bits", "DEST",
                          "00:12:34:56", "12h34m56s00", "Origin", "Time of day", "Subframe 1"})
        EXPECT_GE(count(t), 1u) << t;
    const std::string f = chstat.ChValue[0][14];
    ASSERT_EQ(f.substr(f.size() - 3), " Hz");
    EXPECT_NEAR(std::strtod(f.c_str(), nullptr), 48000.0, 0.5) << f;
    EXPECT_GE(count(f), 1u);
}

TEST_F(ChStatusOverPty, ThreeNoLockRecordsShowTheError) {
    start({"--status", "nolock"});
    ASSERT_TRUE(headless::pump_until([&] { return count("<<< no lock error >>>") >= 1; }, 15000));
    // The first two records are decoded as usual; the third shows the error.
    const std::vector<std::string> t = headless::texts(hwnd);
    const auto first_error = std::find(t.begin(), t.end(), "<<< no lock error >>>");
    EXPECT_EQ(std::count(t.begin(), first_error, "Measured s/f"), 3);
    EXPECT_EQ(std::count(t.begin(), first_error, "Consumer"), 4); // records 1 and 2, both subframes
    EXPECT_STREQ(chstat.ChLabel[0], "Error state");
    EXPECT_STREQ(chstat.ChValue[1][0], "<<< no lock error >>>");
}

// The receive operation on a port that a test writes to directly.
TEST_F(ChStatusOverPty, EveryNotificationFeedsTheWatchdogAndDrainsTheQueue) {
    PtyPair pty;
    win.map_port(3, pty.slave());
    serial_link.idComDev = int16_t(comm::open_comm("COM3", 4096, 16));
    ASSERT_GE(serial_link.idComDev, 0);
    Paint_ChStatus(hwnd);
    auto queued = [] {
        comm::COMSTAT st;
        comm::get_comm_error(serial_link.idComDev, &st);
        return st.cbInQue;
    };

    // Half a record: no record is accepted, but the notification alone feeds the watchdog.
    const std::vector<uint8_t> r = chrecords::record(chrecords::Content{});
    pty.write_master(std::string(r.begin(), r.begin() + 150));
    ASSERT_TRUE(linktest::wait_for([&] { return queued() == 150; }, 3000));
    program.WatchdogCT = 9;
    Rec_ChStatus(hwnd);
    EXPECT_EQ(program.WatchdogCT, 0);
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(headless::texts(hwnd).size(), 0u);

    // The rest, and a whole second record behind it, in one notification: both are drawn.
    std::string rest(r.begin() + 150, r.end());
    rest.append(r.begin(), r.end());
    pty.write_master(rest);
    ASSERT_TRUE(linktest::wait_for([&] { return queued() == rest.size(); }, 3000));
    Rec_ChStatus(hwnd);
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(count("Measured s/f"), 2u);
    comm::close_comm(serial_link.idComDev);
    serial_link.idComDev = -1;
}

} // namespace
