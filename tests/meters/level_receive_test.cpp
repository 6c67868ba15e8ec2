// The receive operations of both meters over a real port: a pty mapped as COM1.
#include "link/link.h"
#include "meters/level_peak.h"
#include "meters/level_rms.h"
#include "meters/meter_display.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "records.h"
#include "shell/settings.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

LRESULT proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return user::def_window_proc(hWnd, message, wParam, lParam);
}

// A private Windows directory whose port map sends COM1 to a fresh pty; the test writes the
// unit's side into the master.
class Receive : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset();
        reset_settings();
        reset_shell_state();
        reset_link_state();
        reset_meter_display();
        reset_level_rms();
        reset_level_peak();
        std::string tmpl = (std::filesystem::temp_directory_path() / "kivmeters.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        windir = tmpl;
        std::filesystem::create_directories(windir + "/ports");
        setenv("KIV1_WINDIR", windir.c_str(), 1);
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        char slave[PATH_MAX] = {};
        ASSERT_EQ(ptsname_r(master, slave, sizeof slave), 0);
        ASSERT_EQ(symlink(slave, (windir + "/ports/COM1").c_str()), 0);
        com.idComDev = int16_t(comm::open_comm("COM1", 4096, 64));
        ASSERT_GE(com.idComDev, 0);
        comm::DCB dcb;
        ASSERT_EQ(comm::build_comm_dcb("COM1:4800,n,8,1", &dcb), 0);
        dcb.Id = com.idComDev;
        ASSERT_EQ(comm::set_comm_state(&dcb), 0);

        user::register_class(
            {"KIVTest", CS_HREDRAW | CS_VREDRAW, proc, nullptr, RGB(192, 192, 192), nullptr});
        hWnd = user::create_window("KIVTest", "test", WS_OVERLAPPEDWINDOW, 0, 0, 900, 500, 0);
        user::show_window(hWnd, SW_SHOWNORMAL);
        shell.hKIVWnd = hWnd;
    }
    void TearDown() override {
        if (com.idComDev >= 0) comm::close_comm(com.idComDev);
        if (master >= 0) close(master);
        unsetenv("KIV1_WINDIR");
        std::error_code ec;
        std::filesystem::remove_all(windir, ec);
    }

    // Writes the bytes as the unit would and waits until the driver holds all of them.
    void send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (queued() < bytes.size() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(queued(), bytes.size());
    }
    size_t queued() {
        comm::COMSTAT st;
        comm::get_comm_error(com.idComDev, &st);
        return st.cbInQue;
    }

    std::string windir;
    int master = -1;
    HWND hWnd = 0;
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
    com.WatchdogCT = 9;
    settings.AlwaysTop = 1;
    // Three records and the first 10 bytes of a fourth.
    send(records({{0, 0, 120, 520, 0, 0}, {400, 400, 520, 120, 0, 0}, {400, 800, 1320, 65535, 0, 0}}, 10));
    Rec_LevelRMS(hWnd);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(com.WatchdogCT, 0);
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
    com.WatchdogCT = 9;
    std::vector<uint8_t> bad = record({400, 400, 520, 520, 0, 0});
    bad.back() ^= 1;
    send(bad);
    Rec_LevelRMS(hWnd);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(com.WatchdogCT, 9);
    EXPECT_TRUE(headless::draw_ops(hWnd).empty());
}

TEST_F(Receive, PeakDrainsTheQueue) {
    Paint_LevelPeak24(hWnd);
    headless::clear_draw_ops(hWnd);
    com.WatchdogCT = 9;
    send(records({{400, 800, 1, 2, 0, 0}, {400, 800, 3, 4, 0, 0}}));
    Rec_LevelPeak24(hWnd);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(com.WatchdogCT, 0);
    EXPECT_EQ(headless::texts(hWnd).size(), 4u);
    EXPECT_EQ(peakmeter.peakleftmax, 2 * 54); // from full scale at start, falling with every byte
    EXPECT_EQ(rmsmeter.bytenum, 0) << "the RMS meter's state is its own";
}

} // namespace
