// The Channel Status Bits window without a unit: its change log, the modifier's raw edits, and
// the window on the headless platform (cells drawn only when they change, copy and save).
#include "chstatus/chbits_model.h"
#include "chstatus/chbits_window.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_raw.h"
#include "chstatus/cst_format.h"
#include "link/cs_crcc.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "tests/system_state.h"
#include "tests/temp_windir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Pair {
    uint8_t b[2][24] = {};
};

// A professional 48 kHz pair with right CRCCs.
Pair pro48() {
    Pair p;
    for (auto& b : p.b) {
        b[0] = 0x81;
        b[1] = 0x02;
        b[23] = cs_crcc(b, 23);
    }
    return p;
}

bool drawn(HWND h, const std::string& text) {
    const std::vector<std::string> t = headless::texts(h);
    return std::find(t.begin(), t.end(), text) != t.end();
}

// --- The change log ---------------------------------------------------------------------------------

TEST(ChBitsModel, EveryChangedBitIsLoggedWithItsMeaning) {
    ChBitsModel m;
    Pair p = pro48();
    uint8_t changed[2][24];
    EXPECT_TRUE(ChBits_Take(m, p.b[0], p.b[1], 48000, "10:00:00.000", changed));
    EXPECT_TRUE(m.log.empty()); // the first pair is the start, not a change
    EXPECT_EQ(changed[1][23], 0xFF);
    EXPECT_FALSE(ChBits_Take(m, p.b[0], p.b[1], 48000, "10:00:00.100", changed));

    p.b[1][0] = 0x41; // B: 48 kHz -> 44.1 kHz, bits 6 and 7
    ASSERT_TRUE(ChBits_Take(m, p.b[0], p.b[1], 48000, "10:00:01.250", changed));
    EXPECT_EQ(changed[1][0], 0xC0);
    EXPECT_EQ(changed[0][0], 0x00);
    ASSERT_EQ(m.log.size(), 2u);
    EXPECT_EQ(ChBits_LogLine(m.log[0]), "10:00:01.250  B  byte  0 bit 6  0 -> 1  Sample frequency: 48 kHz -> 44.1 kHz");
    EXPECT_EQ(ChBits_LogLine(m.log[1]), "10:00:01.250  B  byte  0 bit 7  1 -> 0  Sample frequency: 48 kHz -> 44.1 kHz");

    p.b[0][3] = 0x02; // A: channel 3
    ChBits_Take(m, p.b[0], p.b[1], 48000, "10:00:02.000");
    EXPECT_EQ(m.log.back().meaning, "Channel number: Channel 1 (or not indicated) -> Channel 3");
    EXPECT_EQ(ChBits_Csv(m), "time,subframe,byte,bit,old,new,meaning\n"
                             "10:00:01.250,B,0,6,0,1,Sample frequency: 48 kHz -> 44.1 kHz\n"
                             "10:00:01.250,B,0,7,1,0,Sample frequency: 48 kHz -> 44.1 kHz\n"
                             "10:00:02.000,A,3,1,0,1,Channel number: Channel 1 (or not indicated) -> Channel 3\n");
}

TEST(ChBitsModel, CsvQuotesAndSpeaksUtf8) {
    ChBitsModel m;
    uint8_t a[24] = {}, b[24] = {};
    ChBits_Take(m, a, b, 0, "t");
    a[3] = 0x10; // consumer clock accuracy Level I, with the plus-minus sign
    a[6] = 0x01;
    ChBits_Take(m, a, b, 0, "t");
    const std::string csv = ChBits_Csv(m);
    EXPECT_NE(csv.find("t,A,3,4,0,1,\"Clock accuracy: Level II, \xC2\xB1" "1000 ppm -> Level I, \xC2\xB1" "50 ppm\"\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("t,A,6,0,0,1,Reserved: 0 -> Reserved bits set in byte 6\n"), std::string::npos) << csv;
}

// --- Raw edits of the modifier's output ---------------------------------------------------------------

class RawEdit : public testing::Test {
protected:
    void SetUp() override { reset_system_state(); }
    void sent(uint8_t (*b)[24]) { ChModify_SentBlocks(OutState, chmodraw, b); }
};

TEST_F(RawEdit, ByteAndBitEditsGoOutAndTheSelectionsFollow) {
    OutState.professional = 1;
    uint8_t b[2][24];
    sent(b);
    EXPECT_EQ(b[0][23], cs_crcc(b[0], 23));
    // Byte 0 of A to 48 kHz by hand: the CRCC follows, and the selection reads "48 kHz".
    ChModify_SetRawByte(OutState, chmodraw, 0, 0, uint8_t(b[0][0] | 0x80));
    sent(b);
    EXPECT_EQ(b[0][0], 0x81);
    EXPECT_EQ(b[0][23], cs_crcc(b[0], 23));
    char text[32];
    ChModify_OutText(OutState, 0, 4, text);
    EXPECT_STREQ(text, "48 kHz");
    ChModify_OutText(OutState, 1, 4, text);
    EXPECT_STREQ(text, "Not indicated (48 kHz)");
    // A reserved bit no item describes stays in the block sent.
    ChModify_SetRawByte(OutState, chmodraw, 1, 5, 0x40);
    sent(b);
    EXPECT_EQ(b[1][5], 0x40);
    EXPECT_EQ(b[1][23], cs_crcc(b[1], 23));
    // A dialog's change afterwards (the channel mode of A) carries over without losing either edit.
    OutState.sf[0].pro[5] = 14; // "Two channels"
    sent(b);
    EXPECT_EQ(b[0][1] & 0x0F, 0x08);
    EXPECT_EQ(b[0][0], 0x81);
    EXPECT_EQ(b[1][5], 0x40);
    EXPECT_EQ(b[0][23], cs_crcc(b[0], 23));
}

TEST_F(RawEdit, ATypedCrccIsKeptUntilTheCrccIsMadeAutomaticAgain) {
    OutState.professional = 1;
    uint8_t b[2][24];
    sent(b);
    const uint8_t right = b[1][23];
    ChModify_SetRawByte(OutState, chmodraw, 1, 23, uint8_t(right ^ 0x01));
    sent(b);
    EXPECT_EQ(b[1][23], right ^ 0x01);
    EXPECT_TRUE(chmodraw.typed[1]);
    // Another edit of that block keeps the typed CRCC; the other subframe's follows its bytes.
    ChModify_SetRawByte(OutState, chmodraw, 1, 2, 0x2C);
    ChModify_SetRawByte(OutState, chmodraw, 0, 2, 0x2C);
    sent(b);
    EXPECT_EQ(b[1][23], right ^ 0x01);
    EXPECT_EQ(b[0][23], cs_crcc(b[0], 23));
    ChModify_AutoCrcc(chmodraw);
    sent(b);
    EXPECT_EQ(b[1][23], cs_crcc(b[1], 23));
    // The record to the unit carries the blocks as sent.
    uint8_t record[CM_OUT_RECORD], back[2][24];
    ChModify_OutRecord(b[0], b[1], record);
    ASSERT_TRUE(ChModify_SplitRecord(record, back[0], back[1]));
    EXPECT_EQ(std::memcmp(back, b, sizeof b), 0);
}

TEST_F(RawEdit, TheSavedFileHoldsTheBlockAsSent) {
    // Consumer: the sample frequency set to 48 kHz by hand in both subframes.
    uint8_t b[2][24];
    sent(b);
    ChModify_SetRawByte(OutState, chmodraw, 0, 3, 0x02);
    ChModify_SetRawByte(OutState, chmodraw, 1, 3, 0x02);
    std::string file;
    Cst_Write(OutState, file);
    EXPECT_NE(file.find("Sample frequency\t48 kHz\t48 kHz\n"), std::string::npos) << file;
    // What the file loads is the block that was sent.
    OutStateT loaded;
    ChModify_DefaultOut(loaded);
    ASSERT_TRUE(Cst_Read(loaded, file));
    uint8_t again[24];
    sent(b);
    ChModify_Block(loaded, 0, again);
    EXPECT_EQ(std::memcmp(again, b[0], 24), 0);
}

// --- The window --------------------------------------------------------------------------------------

class ChBitsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        reset_system_state();
        user::WindowClass wc{"ChBitsOwner", 0, user::def_window_proc, nullptr, RGB(192, 192, 192), nullptr};
        ASSERT_TRUE(user::register_class(wc));
        owner = user::create_window("ChBitsOwner", "KIV", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0);
        program.hKIVWnd = owner;
        ChBits_Open(owner);
        ASSERT_NE(chbits.hwnd, 0);
        headless::pump();
    }
    void TearDown() override { headless::reset(); }
    HWND owner = 0;
};

TEST_F(ChBitsWindowTest, ShowsVerdictsAndRedrawsOnlyChangedCells) {
    HWND w = chbits.hwnd;
    EXPECT_EQ(headless::window_text(w), "Channel Status Bits");
    EXPECT_TRUE(drawn(w, "Waiting for the channel status display or the modifier"));
    Pair p = pro48();
    p.b[1][23] ^= 0x10;                              // B's CRCC wrong
    p.b[1][3] = 0x01;                                // B carries channel 2
    ChBits_FromDisplay(p.b[0], p.b[1], 3416970);     // 47948.9 Hz
    EXPECT_TRUE(drawn(w, "Live from the channel status display"));
    char crcc[96];
    std::snprintf(crcc, sizeof crcc, "CRCC B: fault, byte 23 is 0x%02X, the CRC over bytes 0-22 is 0x%02X", p.b[1][23],
                  cs_crcc(p.b[1], 23));
    EXPECT_TRUE(drawn(w, crcc));
    EXPECT_TRUE(drawn(w, "Rate A: fault, stated 48 kHz, measured 47948.9 Hz, -1064.3 ppm: nearer 47.952 kHz"));
    EXPECT_TRUE(drawn(w, "A/B: 2 bits differ, 0 faults"));

    // One bit of A changes: its hex and bit cells, the A/B marks of that byte and the log are drawn;
    // nothing else of the grid.
    headless::clear_draw_ops(w);
    const size_t before = chbits.cells_drawn;
    p.b[0][0] = 0x85; // emphasis "None"
    p.b[0][23] = cs_crcc(p.b[0], 23);
    ChBits_FromDisplay(p.b[0], p.b[1], 3416970);
    // Bit 2 of byte 0, and the bits of its CRCC that changed with it.
    const int crcc_bits = __builtin_popcount(unsigned(pro48().b[0][23] ^ p.b[0][23]));
    ASSERT_EQ(chbits.model.log.size(), size_t(1 + crcc_bits));
    EXPECT_NE(chbits.model.log[0].meaning.find("Emphasis: Not indicated -> None"), std::string::npos);
    const size_t cells = chbits.cells_drawn - before;
    EXPECT_LT(cells, 40u) << "a change of a few bits redraws a few cells, not the " << 2 * 24 * 9 << " of the grid";
    EXPECT_GT(cells, 0u);

    // The mouse over a bit names its field.
    const ChBitsLayout& g = chbits.g;
    const int x = g.x_sf[1] + 4 * g.cw + 1 * 2 * g.cw + 1, y = g.y_grid + 0 * g.lh + 1; // B byte 0 bit 6
    user::send_message(w, WM_MOUSEMOVE, 0, MAKELPARAM(uint16_t(x), uint16_t(y)));
    EXPECT_TRUE(drawn(w, "B byte 0 bits 6-7  Sample frequency: 48 kHz"));

    // Copy and save the log.
    user::send_message(w, WM_COMMAND, IDC_CB_COPY, 0);
    const std::string heading = "time\tsubframe\tbyte\tbit\told\tnew\tmeaning\n";
    EXPECT_EQ(headless::clipboard_text().substr(0, heading.size()), heading);
    EXPECT_EQ(std::count(headless::clipboard_text().begin(), headless::clipboard_text().end(), '\n'),
              long(chbits.model.log.size() + 1));
    TempWindir dir;
    headless::choose_file(dir.path() + "/log.csv");
    user::send_message(w, WM_COMMAND, IDC_CB_SAVE, 0);
    std::ifstream f(dir.path() + "/log.csv");
    std::stringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(), ChBits_Csv(chbits.model));
    EXPECT_FALSE(user::is_window_enabled(chbits.buttons[2])); // Automatic CRCC: the modifier's

    // The display stops: its last blocks stay, said to be the last.
    ChBits_FeedEnded();
    EXPECT_TRUE(drawn(w, "The last blocks of the channel status display, which has stopped"));
    EXPECT_TRUE(chbits.model.have);
}

TEST_F(ChBitsWindowTest, ClosingForgetsTheWindowAndTheMenuOpensItAgain) {
    HWND w = chbits.hwnd;
    user::send_message(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(user::is_window(w));
    EXPECT_EQ(chbits.hwnd, 0);
    ChBits_Open(owner);
    EXPECT_NE(chbits.hwnd, 0);
    const HWND again = chbits.hwnd;
    ChBits_Open(owner); // open already: the same window
    EXPECT_EQ(chbits.hwnd, again);
    user::send_message(again, WM_KEYDOWN, VK_ESCAPE, 1); // Escape closes it too
    headless::pump();
    EXPECT_FALSE(user::is_window(again));
}

} // namespace
