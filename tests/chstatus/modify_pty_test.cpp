// The modifier end to end: kivunit's modifier program on a pty, the link started as for function
// 5, the receive operation answering every record with the output block that the unit logs.
#include "chstatus/cst_document.h"
#include "document/file_commands.h"
#include "base/file_state.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_dialogs.h"
#include "chstatus/chmodify_display.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "shell/shell.h"
#include "tests/function_pty.h"
#include "tests/link/test_support.h"
#include "record_bytes.h"
#include "tests/system_state.h"
#include "tests/chstatus/block_hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using linktest::Event;

using cstest::hex;

class ModifierOverPty : public FunctionOverPty {
protected:
    void SetUp() override {
        open_window(Rec_ChModify, 1016, 838);
        program.ID_Demo = 7;
    }
    void start(const std::vector<std::string>& options) {
        Init_ChModify();
        start_unit(options, FUNC_MODIFIER);
        Paint_ChModify(hwnd);
    }
    // The blocks the state gives, as the unit's timeline writes them.
    static std::pair<std::string, std::string> blocks() {
        uint8_t b1[CH_BLOCK], b2[CH_BLOCK];
        ChModify_Block(OutState, 0, b1);
        ChModify_Block(OutState, 1, b2);
        return {hex(b1), hex(b2)};
    }
    // Pumps until the unit logs an output record carrying the state's blocks; that event.
    Event wait_outcs() {
        const auto want = blocks();
        const size_t from = unit->timeline().size();
        Event found;
        const bool ok = headless::pump_until(
            [&] {
                const std::vector<Event> t = unit->timeline();
                for (size_t i = from; i < t.size(); ++i)
                    if (t[i].at("ev") == "outcs" && t[i].at("sf1") == want.first && t[i].at("sf2") == want.second) {
                        found = t[i];
                        return true;
                    }
                return false;
            },
            20000);
        EXPECT_TRUE(ok) << want.first << " / " << want.second;
        return found;
    }
};

TEST_F(ModifierOverPty, DefaultConsumerBlockReachesTheUnit) {
    start({"--cs", "dat48"});
    Event e = wait_outcs();
    EXPECT_EQ(e["sf1"], "0080" + std::string(44, '0'));
    EXPECT_EQ(e["sum_ok"], "true");
    EXPECT_EQ(e.count("crc1_ok"), 0u);
    // Every output record the unit received had a right sum, and the input table shows its input.
    for (const Event& ev : unit->timeline()) {
        if (ev.at("ev") == "outcs") {
            EXPECT_EQ(ev.at("sum_ok"), "true");
        }
    }
    EXPECT_GE(count("DAT - Digital Audio Tape"), 2u);
    EXPECT_EQ(program.WatchdogCT, 0);
}

TEST_F(ModifierOverPty, ProfessionalStateFromAFileAndAChangeThroughADialog) {
    start({});
    std::ifstream f(std::string(KIV_TEST_DATA) + "/professional.cst", std::ios::binary);
    ASSERT_TRUE(f);
    ASSERT_TRUE(Open_Path(hwnd, kChannelStatusDocument, std::string(KIV_TEST_DATA) + "/professional.cst", "professional.cst"));
    EXPECT_STREQ(program.Comments[FUNC_MODIFIER], "Studio A, main out");
    Event e = wait_outcs();
    EXPECT_EQ(e["crc1_ok"], "true");
    EXPECT_EQ(e["crc2_ok"], "true");
    EXPECT_EQ(e["sf1"].substr(0, 6), "85080c");

    // A new origin for both subframes through the value dialog: the next records carry it.
    headless::script_dialog("ValueBox", [](HWND h) {
        headless::type(h, IDC_CM_VALUE, "MIX");
        headless::press(h, IDOK);
    });
    const int origin_y = cmdisp.top + 24 * cmdisp.lh + 9 * 11 * cmdisp.lh / 6 + cmdisp.lh / 2;
    Click_ChModify(hwnd, int16_t(ChStatus_ColumnX(cmdisp, 1) + 20), int16_t(origin_y));
    ASSERT_STREQ(OutState.sf[1].origin, "MIX ");
    e = wait_outcs();
    EXPECT_EQ(e["sf2"].substr(12, 8), "4d495820");
    EXPECT_EQ(e["crc2_ok"], "true");
}

TEST_F(ModifierOverPty, LoopShowsTheComposedBlockInTheInputTable) {
    start({"--loop"});
    OutState.sf[0].con[5] = 24; // Synthesizer, both subframes
    OutState.sf[1].con[5] = 24;
    wait_outcs();
    ASSERT_TRUE(headless::pump_until([&] { return InState.sf[1].sel[5] == 24; }, 20000));
    EXPECT_GE(count("Synthesizer"), 4u); // input and output tables, both subframes
}

// Input records the test writes itself: every good one is answered with the output record, a
// bad one with nothing; two no-lock records show the error and leave the output table.
TEST_F(ModifierOverPty, EveryGoodRecordIsAnsweredAndErrorsShowAfterTwo) {
    linktest::PtyPair pty;
    win.map_port(3, pty.slave());
    serial_link.idComDev = int16_t(comm::open_comm("COM3", 4096, 16));
    ASSERT_GE(serial_link.idComDev, 0);
    program.functsel = FUNC_MODIFIER;
    Init_ChModify();
    Paint_ChModify(hwnd);
    auto queued = [] {
        comm::COMSTAT st;
        comm::get_comm_error(serial_link.idComDev, &st);
        return st.cbInQue;
    };
    // An input record with byte 1 of both blocks set; a bad one has a wrong check byte.
    auto record = [](uint8_t byte1, uint8_t status, bool good) {
        uint8_t b[CH_BLOCK] = {};
        b[1] = byte1;
        std::vector<uint8_t> r = chrecords::modifier_record(b, b, status);
        if (!good) r.back() ^= 0x01;
        return std::string(r.begin(), r.end());
    };
    uint8_t b1[CH_BLOCK], b2[CH_BLOCK], out[CM_OUT_RECORD];
    ChModify_Block(OutState, 0, b1);
    ChModify_Block(OutState, 1, b2);
    ChModify_OutRecord(b1, b2, out);
    const std::string answer(reinterpret_cast<char*>(out), sizeof out);

    const std::string in = record(0x01, 0, true) + record(0x01, 0, false) + record(0x01, 7, true);
    pty.write_master(in);
    ASSERT_TRUE(linktest::wait_for([&] { return queued() == in.size(); }, 3000));
    Rec_ChModify(hwnd);
    EXPECT_EQ(pty.read_master(2 * answer.size(), 3000), answer + answer); // the bad record got none
    EXPECT_EQ(pty.read_master(1, 200), "");
    EXPECT_EQ(InState.sf[1].sel[5], 21); // "CD comp. with IEC-908"
    EXPECT_EQ(InState.error, 0); // the first no-lock record and the bad one before it: no error yet

    const std::string two = record(0x01, 7, true);
    pty.write_master(two);
    ASSERT_TRUE(linktest::wait_for([&] { return queued() == two.size(); }, 3000));
    Rec_ChModify(hwnd);
    EXPECT_EQ(pty.read_master(answer.size(), 3000), answer);
    EXPECT_EQ(InState.error, 7);
    EXPECT_GE(count("<<< no lock error >>>"), 2u);
    EXPECT_GE(count("Output Channel Status Data"), 1u);
    char t[CH_VALUE_LEN];
    ChModify_OutText(OutState, 0, 5, t);
    EXPECT_STREQ(t, "General");
    comm::close_comm(serial_link.idComDev);
    serial_link.idComDev = -1;
}

} // namespace
