// The receive operations of both meters over a real port: a pty mapped as COM1.
#include "meter_window.h"
#include "platform/comm.h"
#include "records.h"
#include "tests/link/test_support.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

// A private Windows directory whose port map sends COM1 to a fresh pty; the test writes the
// unit's side into the master.
class Receive : public MeterWindow {
  protected:
    void SetUp() override {
        MeterWindow::SetUp();
        win.map_port(1, pty.slave());
        serial_link.idComDev = int16_t(comm::open_comm("COM1", 4096, 64));
        ASSERT_GE(serial_link.idComDev, 0);
        comm::DCB dcb;
        ASSERT_EQ(comm::build_comm_dcb("COM1:4800,n,8,1", &dcb), 0);
        dcb.Id = serial_link.idComDev;
        ASSERT_EQ(comm::set_comm_state(&dcb), 0);
    }
    void TearDown() override {
        if (serial_link.idComDev >= 0) comm::close_comm(serial_link.idComDev);
    }

    // Writes the bytes as the unit would and waits until the driver holds all of them.
    void send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(write(pty.master(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (queued() < bytes.size() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(queued(), bytes.size());
    }
    size_t queued() {
        comm::COMSTAT st;
        comm::get_comm_error(serial_link.idComDev, &st);
        return st.cbInQue;
    }

    linktest::TempWindir win;
    linktest::PtyPair pty;
};

std::vector<uint8_t> records(const std::vector<Words>& words, size_t partial = 0) {
    std::vector<uint8_t> out;
    for (const Words& w : words) {
        const std::vector<uint8_t> r = record(w);
        out.insert(out.end(), r.begin(), r.end());
    }
    const std::vector<uint8_t> r = record({});
    out.insert(out.end(), r.begin(), r.begin() + long(partial));
    return out;
}

TEST_F(Receive, RmsDrainsTheQueueAndDrawsEveryAcceptedRecord) {
    Paint_LevelRMS(hWnd);
    headless::clear_draw_ops(hWnd);
    program.WatchdogCT = 9;
    settings.AlwaysTop = 1;
    // Three records and the first 10 bytes of a fourth.
    send(records({{0, 0, 120, 520, 0, 0}, {400, 400, 520, 120, 0, 0}, {400, 800, 1320, 65535, 0, 0}}, 10));
    Rec_LevelRMS(hWnd);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(program.WatchdogCT, 0);
    EXPECT_EQ(rmsmeter.bytenum, 9);
    const std::vector<std::string> t = headless::texts(hWnd);
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(t.begin() + 8, t.end()),
              (std::vector<std::string>{"-30.0", "UFL", "0.0", "0.0"}));
    // The rest of the fourth record completes it at the next notification.
    headless::clear_draw_ops(hWnd);
    const std::vector<uint8_t> r = record({});
    send(std::vector<uint8_t>(r.begin() + 10, r.end()));
    Rec_LevelRMS(hWnd);
    EXPECT_EQ(headless::texts(hWnd).size(), 4u);
}

TEST_F(Receive, RejectedRecordsLeaveTheWatchdog) {
    Paint_LevelRMS(hWnd);
    headless::clear_draw_ops(hWnd);
    program.WatchdogCT = 9;
    std::vector<uint8_t> bad = record({400, 400, 520, 520, 0, 0});
    bad.back() ^= 1;
    send(bad);
    Rec_LevelRMS(hWnd);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(program.WatchdogCT, 9);
    EXPECT_TRUE(headless::draw_ops(hWnd).empty());
}

TEST_F(Receive, PeakDrainsTheQueue) {
    Paint_LevelPeak24(hWnd);
    headless::clear_draw_ops(hWnd);
    program.WatchdogCT = 9;
    send(records({{400, 800, 1, 2, 0, 0}, {400, 800, 3, 4, 0, 0}}));
    Rec_LevelPeak24(hWnd);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(program.WatchdogCT, 0);
    EXPECT_EQ(headless::texts(hWnd).size(), 4u);
    EXPECT_EQ(peakmeter.peakleftmax, 2 * 54); // from full scale at start, falling with every byte
    EXPECT_EQ(rmsmeter.bytenum, 0) << "the RMS meter's state is its own";
}

} // namespace
