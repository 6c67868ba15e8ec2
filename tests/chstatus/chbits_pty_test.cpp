// The Channel Status Bits window end to end against kivunit on a pty: live from the channel status
// display (a difference between A and B, a wrong CRCC, a rate off its level, a change in the log),
// and raw edits of the modifier's output reaching the unit with the right or the typed CRCC.
#include "base/file_state.h"
#include "chstatus/chbits_window.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chmodify_raw.h"
#include "chstatus/chstatus_display.h"
#include "link/cs_crcc.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "shell/functions.h"
#include "tests/function_pty.h"
#include "tests/chstatus/block_hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using linktest::Event;

using cstest::hex;

bool shown(HWND h, const std::string& text) {
    const std::vector<std::string> t = headless::texts(h);
    return std::find(t.begin(), t.end(), text) != t.end();
}

// A cell's centre: subframe, byte, cell 0 hex or 1 ... 8 for bits 7 ... 0.
LPARAM at(int sf, int byte, int cell) {
    const ChBitsLayout& g = chbits.g;
    const int x = cell == 0 ? g.x_sf[sf] + g.cw : g.x_sf[sf] + 4 * g.cw + (cell - 1) * 2 * g.cw + g.cw;
    return MAKELPARAM(uint16_t(x), uint16_t(g.y_grid + byte * g.lh + g.lh / 2));
}

class ChBitsOverPty : public FunctionOverPty {};

TEST_F(ChBitsOverPty, DisplayShowsDifferencesCrccRateAndChanges) {
    open_window(Rec_ChStatus, 1016, 638);
    // A: professional 48 kHz, channel 1, CRCC wrong; B: channel 2, CRCC right. The line runs at
    // 47950 Hz (the unit's whole count of sample periods reads 47949.99 Hz), more than 1000 ppm
    // slow and nearer 48 kHz / 1.001.
    uint8_t a[CH_BLOCK] = {0x81, 0x02}, b[CH_BLOCK] = {0x81, 0x02, 0x00, 0x01};
    a[23] = uint8_t(cs_crcc(a, 23) ^ 0x5A);
    b[23] = cs_crcc(b, 23);
    start_unit({"--cs1", hex(a), "--cs2", hex(b), "--fs", "47950"}, FUNC_CHSTATUS);
    Paint_ChStatus(hwnd);
    ChBits_Open(hwnd);
    const HWND w = chbits.hwnd;
    ASSERT_NE(w, 0);
    char crcc[96];
    std::snprintf(crcc, sizeof crcc, "CRCC A: fault, byte 23 is 0x%02X, the CRC over bytes 0-22 is 0x%02X", a[23],
                  cs_crcc(a, 23));
    ASSERT_TRUE(headless::pump_until([&] { return shown(w, crcc); }, 20000)) << crcc;
    EXPECT_TRUE(shown(w, "CRCC B: ok, " + [&] {
        char t[8];
        std::snprintf(t, sizeof t, "0x%02X", b[23]);
        return std::string(t);
    }() + ", the CRC over bytes 0-22"));
    EXPECT_TRUE(shown(w, "Rate A: fault, stated 48 kHz, measured 47950.0 Hz, -1041.8 ppm: nearer 47.952 kHz"));
    EXPECT_TRUE(shown(w, "Live from the channel status display"));
    // The channel number differs (allowed), and so does the CRCC byte.
    EXPECT_EQ(chbits.model.blocks[1][3], 0x01);
    EXPECT_EQ(chbits.cells[1][3][8].bg, RGB(255, 190, 190)); // B byte 3 bit 0 marked
    EXPECT_EQ(chbits.cells[0][3][8].bg, RGB(255, 190, 190));
    EXPECT_TRUE(shown(w, "A/B: " + std::to_string(1 + __builtin_popcount(unsigned(a[23] ^ b[23]))) +
                             " bits differ, 0 faults"));

    // B's emphasis turns to 50/15: one bit, in the log with its meaning.
    b[0] = 0x8D;
    b[23] = cs_crcc(b, 23);
    unit->command("cs2 " + hex(b));
    ASSERT_TRUE(headless::pump_until(
        [&] {
            for (const ChBitsChange& c : chbits.model.log)
                if (c.subframe == 1 && c.byte == 0 && c.bit == 3) return true;
            return false;
        },
        20000));
    const auto it = std::find_if(chbits.model.log.begin(), chbits.model.log.end(),
                                 [](const ChBitsChange& c) { return c.byte == 0; });
    EXPECT_EQ(it->meaning, "Emphasis: Not indicated -> 50/15us");
    EXPECT_EQ(it->was, 0);
    EXPECT_EQ(it->now, 1);
    headless::pump();
    const std::string line = ChBits_LogLine(*it);
    EXPECT_TRUE(shown(w, line)) << line;
    // Now the emphasis differs in stereo: a fault between the subframes.
    EXPECT_TRUE(headless::pump_until([&] { return shown(w, "A/B Emphasis, byte 0 bits 2, 3:"); }, 20000));
    EXPECT_TRUE(shown(w, "  A Not indicated, B 50/15us: must match, one emphasis for related channels (not in "
                         "two-channel mode)"));
}

TEST_F(ChBitsOverPty, RawEditsReachTheUnitWithTheRightOrTheTypedCrcc) {
    open_window(Rec_ChModify, 1016, 838);
    program.ID_Demo = 7;
    Init_ChModify();
    OutState.professional = 1;
    start_unit({"--cs", "dat48"}, FUNC_MODIFIER);
    Paint_ChModify(hwnd);
    ChBits_Open(hwnd);
    const HWND w = chbits.hwnd;
    ASSERT_TRUE(headless::pump_until([&] { return chbits.source == ChBitsSource::Modifier && chbits.model.have; }, 20000));
    EXPECT_TRUE(user::is_window_enabled(chbits.buttons[2]));

    // Bit 7 of A's byte 0: 48 kHz. The unit receives it with the CRCC that follows.
    user::send_message(w, WM_LBUTTONDOWN, 0, at(0, 0, 1));
    uint8_t want[2][CH_BLOCK];
    ChModify_SentBlocks(OutState, chmodraw, want);
    EXPECT_EQ(want[0][0], 0x81);
    EXPECT_EQ(want[0][23], cs_crcc(want[0], 23));
    char text[32];
    ChModify_OutText(OutState, 0, 4, text);
    EXPECT_STREQ(text, "48 kHz"); // the modifier's table shows the block as sent
    auto wait_outcs = [&](const std::string& sf1, const std::string& sf2) {
        Event found;
        const bool ok = headless::pump_until(
            [&] {
                for (const Event& e : unit->timeline())
                    if (e.at("ev") == "outcs" && e.at("sf1") == sf1 && e.at("sf2") == sf2) {
                        found = e;
                        return true;
                    }
                return false;
            },
            20000);
        EXPECT_TRUE(ok) << sf1 << " / " << sf2;
        return found;
    };
    Event e = wait_outcs(hex(want[0]), hex(want[1]));
    EXPECT_EQ(e["crc1_ok"], "true");
    EXPECT_EQ(e["crc2_ok"], "true");

    // B's byte 23 typed as 33: sent as it is, and the window says so in red.
    user::send_message(w, WM_LBUTTONDOWN, 0, at(1, 23, 0));
    headless::key_down(w, '3');
    headless::key_down(w, '3');
    ChModify_SentBlocks(OutState, chmodraw, want);
    ASSERT_EQ(want[1][23], 0x33);
    e = wait_outcs(hex(want[0]), hex(want[1]));
    EXPECT_EQ(e["crc2_ok"], want[1][23] == cs_crcc(want[1], 23) ? "true" : "false");
    char warning[96];
    std::snprintf(warning, sizeof warning, "Sending a wrong CRCC in B: 0x33 typed, 0x%02X would be right",
                  cs_crcc(want[1], 23));
    headless::pump();
    EXPECT_TRUE(shown(w, warning)) << warning;
    EXPECT_EQ(chbits.info[15].fg, RGB(192, 0, 0));
    EXPECT_EQ(files.CstNotSaved, 1);

    // "Automatic CRCC": the right one goes out again.
    user::send_message(w, WM_COMMAND, IDC_CB_AUTOCRCC, 0);
    ChModify_SentBlocks(OutState, chmodraw, want);
    e = wait_outcs(hex(want[0]), hex(want[1]));
    EXPECT_EQ(e["crc2_ok"], "true");
}

} // namespace
