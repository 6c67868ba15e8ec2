// The serial driver over a pty: port map, exclusive use, modes, DTR by speed, queues, hang-up.
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "platform/posix/comm_reader.h"
#include "platform/user.h"
#include "tests/link/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <termios.h>
#include <thread>

using namespace linktest;

namespace {

// Every test gets its own port map and pty pair, with the pty's slave mapped as COM3 but not yet
// opened. A port whose number is in id is closed by TearDown, so a test that closes it itself and
// goes on must set id back to -1.
class Driver : public ::testing::Test {
protected:
    void SetUp() override { win.map_port(3, pty.slave()); }
    void TearDown() override {
        if (id > 0) comm::close_comm(id);
    }
    int open3() { return id = comm::open_comm("COM3", 4096, 16); }
    // A failed ASSERT here leaves only this helper, not the test that called it. The mode string
    // must name the open port, because set_comm_state gets the port from the DCB and from nowhere
    // else.
    void set_mode(const char* mode) {
        comm::DCB dcb;
        ASSERT_EQ(comm::build_comm_dcb(mode, &dcb), 0) << mode;
        ASSERT_EQ(comm::set_comm_state(&dcb), 0) << mode;
    }
    termios line() {
        termios t{};
        tcgetattr(pty.master(), &t); // the master reports the slave's settings
        return t;
    }
    // Over half a second with nothing happening, the reader wakes once per tick (fewer times on a
    // loaded machine); one that spins wakes thousands of times. The CPU it takes is measured by
    // bench/comm_reader_bench.
    void expect_reader_waits() {
        // The counter runs on from the opening of the port, so only the difference belongs to this
        // half second.
        const uint64_t before = comm::reader_wakeups(id);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const uint64_t woke = comm::reader_wakeups(id) - before;
        // The time that really passed sets the limit, since a loaded machine may sleep longer than
        // 500 ms. With a tick of 50 ms, 500 ms allow 2 * 500 / 50 + 3 = 23 wake-ups.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_LE(woke, uint64_t(2 * ms.count() / comm::kReaderTickMs + 3)) << "in " << ms.count() << " ms";
        // A counter that never moved would pass the upper limit by itself, so it must have counted
        // something since the port was opened.
        EXPECT_GT(comm::reader_wakeups(id), 0u);
    }
    size_t in_queue() {
        comm::COMSTAT st;
        comm::get_comm_error(id, &st);
        return st.cbInQue;
    }

    TempWindir win;
    PtyPair pty;
    int id = -1;
};

} // namespace

TEST(CommMode, BuildsLineSettingsFromModeStrings) {
    // The rows with -1 leave the other fields at zero, and the loop does not compare them. The
    // good rows also fix the short forms: 96 stands for 9600, letters may be of either case, and a
    // bare speed means n,8,1.
    struct Case {
        const char* mode;
        int result;
        int16_t id;
        uint32_t baud;
        char parity;
        int bits, stop;
    } cases[] = {
        {"COM2:19200,n,8,2", 0, 2, 19200, 'n', 8, 2},
        {"COM2:4800,n,8,1", 0, 2, 4800, 'n', 8, 1},
        {"com1:96,E,7,1", 0, 1, 9600, 'e', 7, 1},
        {"COM4:9600", 0, 4, 9600, 'n', 8, 1},
        {"COM2:", -1},
        {"COM2:fast,n,8,1", -1},
        {"COM2:9600,x,8,1", -1},
        {"COM2:9600,n,9,1", -1},
        {"COM2:9600,n,8,3", -1},
        {"COM5:9600,n,8,1", -1},
        {"LPT1:9600,n,8,1", -1},
        {"COM2:9600,n,8,1,x", -1},
    };
    for (const Case& c : cases) {
        comm::DCB d;
        ASSERT_EQ(comm::build_comm_dcb(c.mode, &d), c.result) << c.mode;
        if (c.result != 0) continue;
        EXPECT_EQ(d.Id, c.id) << c.mode;
        EXPECT_EQ(d.BaudRate, c.baud) << c.mode;
        EXPECT_EQ(d.Parity, c.parity) << c.mode;
        EXPECT_EQ(d.ByteSize, c.bits) << c.mode;
        EXPECT_EQ(d.StopBits, c.stop) << c.mode;
    }
}

TEST_F(Driver, FindsThePortThroughTheMap) {
    struct Case {
        const char* what;
        std::function<void()> map;
        bool opens;
    } cases[] = {
        {"symlink", [&] { win.map_port(3, pty.slave()); }, true},
        {"file naming the device", [&] { win.map_port_file(3, pty.slave() + "\n"); }, true},
        {"empty file", [&] { win.map_port_file(3, "\n"); }, false},
        {"dangling symlink", [&] { win.map_port(3, win.path() + "/nothing"); }, false},
        {"not a serial device", [&] { win.map_port(3, "/dev/null"); }, false},
    };
    for (const Case& c : cases) {
        // Each case replaces the mapping of COM3 that SetUp or the case before it made.
        c.map();
        int r = comm::open_comm("COM3", 4096, 16);
        EXPECT_EQ(r > 0, c.opens) << c.what << " gave " << r;
        // The port must be free again before the next case, or that one would fail because the
        // port is in use and not because of its mapping.
        if (r > 0) comm::close_comm(r);
    }
    EXPECT_EQ(comm::open_comm("COM5", 4096, 16), comm::IE_BADID);
    EXPECT_EQ(comm::open_comm("AUX", 4096, 16), comm::IE_BADID);
}

// The block runs in a child process. Exit code 2 marks a port that did not open, so that a failed
// setup cannot pass for a clean end.
TEST_F(Driver, EndingWithAPortStillOpenEndsCleanly) {
    // The reader thread of a port left open is stopped at exit, not left to std::terminate.
    EXPECT_EXIT(
        {
            win.map_port(3, pty.slave());
            if (comm::open_comm("COM3", 4096, 16) != 3) std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Driver, APortInUseCannotBeOpened) {
    ASSERT_EQ(open3(), 3);
    EXPECT_EQ(comm::open_comm("COM3", 4096, 16), comm::IE_OPEN); // by this program
    win.map_port(4, pty.slave());
    EXPECT_EQ(comm::open_comm("COM4", 4096, 16), comm::IE_OPEN); // the same device by another name
    // Closed first, so that the last refusal below can only come from the other holder of the
    // device.
    comm::close_comm(id);
    id = -1;
    PortHolder other(pty.slave());
    // Without this check a holder that failed to take the device would make the next line test
    // nothing.
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(comm::open_comm("COM3", 4096, 16), comm::IE_OPEN);
}

TEST_F(Driver, SetsTheModesOfTheLink) {
    ASSERT_EQ(open3(), 3);
    EXPECT_FALSE(line().c_lflag & ECHO); // raw from the moment it is open
    struct Case {
        const char* mode;
        speed_t speed;
        bool two_stop;
    } cases[] = {{"COM3:19200,n,8,2", B19200, true}, {"COM3:9600,n,8,2", B9600, true}, {"COM3:4800,n,8,1", B4800, false}};
    for (const Case& c : cases) {
        set_mode(c.mode);
        termios t = line();
        EXPECT_EQ(cfgetospeed(&t), c.speed) << c.mode;
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stop) << c.mode;
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8)) << c.mode;
        EXPECT_FALSE(t.c_cflag & (PARENB | CRTSCTS)) << c.mode;
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF)) << c.mode;
    }
}

TEST_F(Driver, DtrWithoutModemLinesIsSpeedZero) {
    ASSERT_EQ(open3(), 3);
    set_mode("COM3:19200,n,8,2");
    ASSERT_EQ(comm::escape_comm_function(id, comm::CLRDTR), 0);
    termios t = line();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B0));
    EXPECT_TRUE(t.c_cflag & CSTOPB); // the rest of the mode stays
    ASSERT_EQ(comm::escape_comm_function(id, comm::SETDTR), 0);
    t = line();
    // Speed zero has replaced 19200 in the line's settings, so SETDTR must bring the speed back
    // from what the driver remembers.
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
}

TEST_F(Driver, ReceiveQueueCountsFlushesAndOverflows) {
    // A queue of 100 instead of 4096, so that the 150 bytes below overflow it. This bypasses
    // open3(), so id is set by hand for TearDown.
    ASSERT_EQ(comm::open_comm("COM3", 100, 16), 3);
    id = 3;
    pty.write_master("hello");
    ASSERT_TRUE(wait_for([&] { return in_queue() == 5; }, 2000));
    char buf[8] = {};
    EXPECT_EQ(comm::read_comm(id, buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "he");
    EXPECT_EQ(in_queue(), 3u);
    comm::flush_comm(id, 1);
    EXPECT_EQ(in_queue(), 0u);
    EXPECT_EQ(comm::read_comm(id, buf, 8), 0);

    pty.write_master(std::string(150, 'x'));
    // The flag is looked for in the very call that fetches it. Waiting with in_queue() would call
    // get_comm_error too and throw its result away, and an error may be reported only once.
    ASSERT_TRUE(wait_for([&] {
        comm::COMSTAT st;
        return (comm::get_comm_error(id, &st) & comm::CE_RXOVER) != 0;
    }, 2000));
    EXPECT_EQ(in_queue(), 100u); // the bytes beyond the queue are lost, the first ones kept

    ASSERT_EQ(comm::write_comm(id, "ab", 2), 2);
    EXPECT_EQ(pty.read_master(2, 2000), "ab");
    comm::COMSTAT st;
    comm::get_comm_error(id, &st);
    EXPECT_EQ(st.cbOutQue, 0); // a pty has no wire
    EXPECT_EQ(comm::wait_transmit_empty(id, 1000), 0);
}

TEST_F(Driver, AHangUpStopsTheReceiveSideWithoutSpinning) {
    ASSERT_EQ(open3(), 3);
    pty.write_master("ab");
    ASSERT_TRUE(wait_for([&] { return in_queue() == 2; }, 2000));
    pty.close_master();
    int errors = 0;
    // The predicate keeps the value that ended the wait, because the next call no longer reports
    // the error.
    ASSERT_TRUE(wait_for([&] { return (errors = comm::get_comm_error(id, nullptr)) != 0; }, 2000));
    EXPECT_EQ(errors, comm::CE_IOE);

    expect_reader_waits(); // it does not spin on the dead device

    EXPECT_EQ(comm::get_comm_error(id, nullptr), 0); // reported once
    char buf[4];
    EXPECT_EQ(comm::read_comm(id, buf, 4), 2); // what had arrived is still there
    EXPECT_EQ(comm::read_comm(id, buf, 4), 0);
    EXPECT_LT(comm::write_comm(id, "x", 1), 0);
    // A port whose device is gone still closes without an error.
    EXPECT_EQ(comm::close_comm(id), 0);
    id = -1;
}

TEST_F(Driver, UnreadBytesBelowTheThresholdDoNotSpin) {
    ASSERT_EQ(open3(), 3);
    // No window stands behind the handle 1. None is needed, as 5 bytes stay below the threshold of
    // 14 and nobody reads them while the reader is watched.
    ASSERT_TRUE(comm::enable_comm_notification(id, 1, 14, -1));
    pty.write_master(std::string(5, 'x'));
    ASSERT_TRUE(wait_for([&] { return in_queue() == 5; }, 2000));
    expect_reader_waits();
}

namespace {

// Globals, because the window procedure is a plain function and cannot reach the fixture.
int g_notes = 0;
WPARAM g_note_id = 0;
LRESULT count_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMNOTIFY) {
        ++g_notes;
        g_note_id = w;
        EXPECT_EQ(l, MAKELPARAM(CN_RECEIVE, 0));
        return 0;
    }
    return user::def_window_proc(h, m, w, l);
}

// A fresh window that counts the port's notifications, none counted yet.
void open_counting_window(HWND& hwnd) {
    headless::reset();
    // ASSERT_TRUE needs a function that returns void, so the window comes back through the
    // parameter. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on without a
    // window.
    ASSERT_TRUE(user::register_class({"NotifyTest", 0, count_proc, nullptr, 0, nullptr}));
    hwnd = user::create_window("NotifyTest", "n", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0);
    g_notes = 0;
}

} // namespace

TEST_F(Driver, NotifiesOnceTheThresholdIsReachedAndAgainAfterReads) {
    HWND hwnd = 0;
    ASSERT_NO_FATAL_FAILURE(open_counting_window(hwnd));
    ASSERT_EQ(open3(), 3);
    ASSERT_TRUE(comm::enable_comm_notification(id, hwnd, 14, -1));
    // The count moves only when the window procedure runs, so waiting for a notification has to
    // pump messages; wait_for would not do.
    auto notes_reach = [&](int n, int ms) { return headless::pump_until([&] { return g_notes >= n; }, ms); };
    char buf[64];

    // One byte short of the 14 that were asked for; the single byte after it completes them.
    pty.write_master(std::string(13, 'a'));
    EXPECT_FALSE(notes_reach(1, 200)); // below the threshold
    pty.write_master("b");
    ASSERT_TRUE(notes_reach(1, 2000));
    EXPECT_EQ(g_note_id, WPARAM(3));

    // The queue now holds 14 + 20 = 34 bytes, well above the threshold, and still nothing new may
    // come.
    pty.write_master(std::string(20, 'c'));
    EXPECT_FALSE(notes_reach(2, 200)); // one notification outstanding until the program reads

    // 34 - 5 leaves 29, so the read allows the next notification and the threshold is already met.
    EXPECT_EQ(comm::read_comm(id, buf, 5), 5);
    EXPECT_TRUE(notes_reach(2, 2000)); // still above the threshold after the read

    // Once the queue is empty the count begins again: 13 bytes give nothing, the fourteenth gives
    // the third notification.
    while (comm::read_comm(id, buf, sizeof buf) > 0) {
    }
    pty.write_master(std::string(13, 'd'));
    EXPECT_FALSE(notes_reach(3, 200));
    pty.write_master("e");
    EXPECT_TRUE(notes_reach(3, 2000));
    EXPECT_EQ(g_notes, 3);
    headless::reset();
}

TEST_F(Driver, AQuietLineWakesAReaderThatWaitsForANotificationNotAtAll) {
    HWND hwnd = 0;
    ASSERT_NO_FATAL_FAILURE(open_counting_window(hwnd));
    ASSERT_EQ(open3(), 3);
    ASSERT_TRUE(comm::enable_comm_notification(id, hwnd, 14, -1));
    pty.write_master("rrrr"); // part of a record, then nothing
    ASSERT_TRUE(wait_for([&] { return in_queue() == 4; }, 2000));
    // Taken after the four bytes have arrived, so that the wake-ups they caused do not count.
    const uint64_t before = comm::reader_wakeups(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A tick would wake it six times; a reader that waits for the line, not at all.
    EXPECT_LE(comm::reader_wakeups(id) - before, 1u);
    // 4 + 10 makes exactly 14, which shows that the sleeping reader still notices the line.
    pty.write_master("rrrrrrrrrr"); // the rest: one notification
    EXPECT_TRUE(headless::pump_until([] { return g_notes > 0; }, 2000));
    headless::reset();
}

TEST_F(Driver, BytesOneByOneWakeTheReaderAtTheThresholdNotPerByte) {
    HWND hwnd = 0;
    ASSERT_NO_FATAL_FAILURE(open_counting_window(hwnd));
    ASSERT_EQ(open3(), 3);
    ASSERT_TRUE(comm::enable_comm_notification(id, hwnd, 14, -1));
    // Twenty thresholds' worth, 280 bytes.
    constexpr int kBytes = 14 * 20;
    char buf[64];
    const uint64_t before = comm::reader_wakeups(id);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBytes; ++i) {
        pty.write_master("r");
        // The pause lets the bytes arrive singly; written without it they could reach the reader
        // in clumps and hide a wake-up per byte.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const uint64_t woke = comm::reader_wakeups(id) - before;
    // If the loop takes 280 ms and a tick is 50 ms, the limit is 40 + 11 + 3 = 54 wake-ups, far
    // below the 280 of a reader woken by each byte. A slower run raises only the share of the
    // ticks.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // About one wake-up per threshold's worth of bytes, plus the ticks; a reader woken by every
    // byte counts kBytes.
    EXPECT_LE(woke, uint64_t(2 * kBytes / 14 + 2 * ms.count() / comm::kReaderTickMs + 3)) << "in " << ms.count() << " ms";
    EXPECT_TRUE(headless::pump_until([] { return g_notes > 0; }, 2000));
    // Nothing has been read so far, so the 280 bytes waiting must fill the whole buffer of 64.
    EXPECT_EQ(comm::read_comm(id, buf, sizeof buf), int(sizeof buf)); // nothing lost on the way

    headless::reset();
}

