// The link's waits as a silent unit sees them on its line, on the fake clock: the DTR reset pulse
// of 56 ms and the 56 ms after it, the 56 ms after the download, the answer check's 59 ms, and
// the same in closing and in the idle program's download.
#include "base/settings.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "shell/functions.h"
#include "tests/link/fresh_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <termios.h>
#include <unistd.h>
#include <vector>

using namespace linktest;

namespace {

// What the line shows at one moment: its rate, 0 while DTR is low (a pty has no modem lines, so
// the driver holds DTR low as speed 0).
struct Sample {
    uint32_t at;
    uint32_t rate;
};

// A span of the line at one rate, in milliseconds of the fake clock.
struct Span {
    uint32_t rate;
    uint32_t ms;
    friend bool operator==(const Span&, const Span&) = default;
};

void PrintTo(const Span& s, std::ostream* os) { *os << "{" << s.rate << ", " << s.ms << "}"; }

PtyPair* g_pty = nullptr;
uint32_t g_now = 0;
std::vector<Sample> g_samples;

uint32_t rate_of(speed_t speed) {
    switch (speed) {
    case B0: return 0;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    default: return 1;
    }
}

// The line is looked at whenever the program waits, before the time passes: it changes only
// between waits. What the program sent is taken off the line.
uint32_t clock_now() { return g_now; }
void clock_sleep(uint32_t ms) {
    termios t{};
    tcgetattr(g_pty->master(), &t); // the master reports the slave's settings
    g_samples.push_back({g_now, rate_of(cfgetospeed(&t))});
    char buf[4096];
    while (read(g_pty->master(), buf, sizeof buf) > 0) {
    }
    g_now += ms;
}

class LineTiming : public FreshLink {
protected:
    void SetUp() override {
        FreshLink::SetUp();
        win.map_port(2, pty.slave());
        g_pty = &pty;
        g_now = 1000;
        g_samples.clear();
        kernel::set_tick_source(clock_now, clock_sleep);
    }
    void TearDown() override {
        FreshLink::TearDown();
        kernel::set_tick_source(nullptr, nullptr);
        g_pty = nullptr;
    }
    // The samples as spans of one rate each, the last one up to now.
    static std::vector<Span> spans() {
        std::vector<Span> out;
        for (size_t i = 0; i < g_samples.size(); ++i) {
            if (i > 0 && g_samples[i].rate == g_samples[i - 1].rate) continue;
            size_t next = i + 1;
            while (next < g_samples.size() && g_samples[next].rate == g_samples[i].rate) ++next;
            const uint32_t end = next < g_samples.size() ? g_samples[next].at : g_now;
            out.push_back({g_samples[i].rate, end - g_samples[i].at});
        }
        return out;
    }

    PtyPair pty;
};

} // namespace

TEST_F(LineTiming, AStartThatIsNotAnsweredResetsWaitsAndClosesOnTime) {
    strcpy(settings.COMBaud, "19200");
    HWND hwnd = create_window("LineTiming", user::def_window_proc);
    EXPECT_EQ(StartCom(hwnd, function_link(FUNC_RMS)), 2);
    const std::vector<Span> want = {
        {0, 56}, {19200, 112}, {4800, 59}, // the first try: reset, its release and the download's wait, no answer
        {0, 56}, {19200, 112}, {4800, 59}, // the second try
        {0, 56}, {4800, 112},              // closing: reset, its release and the wait after closing
        {0, 56}, {19200, 112},             // the idle program: reset, its release and the download's wait
    };
    EXPECT_EQ(spans(), want);
}

TEST_F(LineTiming, TheResetPulseHoldsDtrLowFor56msAndWaits56msAfter) {
    serial_link.idComDev = int16_t(comm::open_comm("COM2", 4096, 16));
    ASSERT_EQ(serial_link.idComDev, 2);
    set_download_mode();
    reset();
    EXPECT_EQ(spans(), (std::vector<Span>{{0, 56}, {19200, 56}}));
}
