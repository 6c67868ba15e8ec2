// kivunit's level meter programs over a real pty: started by the link as for functions 1 and 3,
// the records read from the port carry the levels given on kivunit's command line.
#include "base/settings.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "shell/shell.h"
#include "tests/link/fresh_link.h"
#include "tests/link/pc_level_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace linktest;

namespace {

std::vector<uint8_t> g_bytes;

LRESULT collect_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMNOTIFY && LOWORD(uint32_t(l)) == CN_RECEIVE) {
        uint8_t b;
        while (comm::read_comm(int16_t(w), &b, 1) != 0)
            g_bytes.push_back(b);
        return 0;
    }
    return user::def_window_proc(h, m, w, l);
}

// The records that pass the PC's check.
std::vector<PcRecord> accepted(const std::vector<uint8_t>& bytes) {
    std::vector<PcRecord> out;
    for (const PcRecord& r : pc_records(bytes))
        if (r.accepted) out.push_back(r);
    return out;
}

class LevelOverPty : public FreshLink {
protected:
    void SetUp() override {
        FreshLink::SetUp();
        g_bytes.clear();
        hwnd = create_window("LevelPty", collect_proc);
    }

    HWND hwnd = 0;
};

TEST_F(LevelOverPty, RecordsCarryTheLevelsGiven) {
    start_unit({"--left", "sine:-10", "--right", "sine:-20", "--status", "nolock"});
    struct Case {
        uint16_t functsel;
        uint16_t rms_l, rms_r; // words 3 and 4: the RMS levels of the RMS meter, unused by the peak meter
    } cases[] = {{FUNC_RMS, 400 + 120, 800 + 120}, {FUNC_PEAK, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.functsel);
        g_bytes.clear();
        program.functsel = c.functsel;
        ASSERT_EQ(StartLink(hwnd, function_link(program.functsel)), 0);
        ASSERT_TRUE(headless::pump_until([] { return accepted(g_bytes).size() >= 5; }, 5000));
        for (const PcRecord& r : accepted(g_bytes)) {
            EXPECT_EQ(r.word[0], 400);
            EXPECT_EQ(r.word[1], 800);
            EXPECT_EQ(r.word[2], c.rms_l);
            EXPECT_EQ(r.word[3], c.rms_r);
            EXPECT_EQ(r.word[4], 0);
            EXPECT_EQ(r.word[5], 0);
            EXPECT_EQ(r.status, 7);
        }
        EndComm();
    }
}

} // namespace
