// kivunit's pty: every change of the line settings that the program makes is reported to the unit;
// a program that turns the reports off is polled instead, often while the line is busy.
#include "unit/pty.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The program's side: sets the rate, keeping or clearing the reports.
void set_rate(int fd, speed_t speed, bool reports) {
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (!reports) t.c_lflag &= ~tcflag_t(EXTPROC);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
}

// Waits (generously) for the report of a change and reads it.
bool report_came(unit::Pty& pty) {
    pollfd p{pty.poll_fd(), POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) return false;
    uint8_t buf[64];
    return pty.read(buf, sizeof buf) == 0;
}

} // namespace

TEST(UnitPty, ChangesAreReportedAndAProgramThatTurnsThemOffIsPolled) {
    unit::Pty pty;
    std::string error;
    ASSERT_TRUE(pty.open(error)) << error;
    const int program = open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(program, 0);
    ASSERT_TRUE(pty.take_line_change()); // not looked at yet
    EXPECT_EQ(pty.line().baud, 9600u);
    EXPECT_FALSE(pty.take_line_change());
    EXPECT_LT(pty.change_due(), 0); // nothing to poll: the changes are reported

    set_rate(program, B4800, true);
    ASSERT_TRUE(report_came(pty));
    ASSERT_TRUE(pty.take_line_change());
    EXPECT_EQ(pty.line().baud, 4800u);
    EXPECT_LT(pty.change_due(), 0);

    // Turning the reports off is the last change reported; from then on the line is polled.
    set_rate(program, B19200, false);
    ASSERT_TRUE(report_came(pty));
    ASSERT_TRUE(pty.take_line_change());
    EXPECT_EQ(pty.line().baud, 19200u);
    const double busy = pty.change_due();
    EXPECT_GT(busy, 0);
    // A line quiet for a while is polled less often, and a change is still seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const double quiet = pty.change_due();
    EXPECT_GT(quiet, busy);
    set_rate(program, B9600, false);
    EXPECT_TRUE(pty.take_line_change());
    EXPECT_EQ(pty.line().baud, 9600u);
    EXPECT_EQ(pty.change_due(), busy);
    close(program);
}
