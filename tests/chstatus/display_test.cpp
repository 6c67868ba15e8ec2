// The channel status display on the headless window: records drawn, the table's placement and
// scroll bars, the shaded grid and the greyed cells.
#include "base/page_scroll.h"
#include "base/settings.h"
#include "chstatus/chstatus.h"
#include "chstatus/chstatus_display.h"
#include "chstatus/chstatus_record.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "record_bytes.h"
#include "shell/shell.h"
#include "shell/switching.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace chrecords;
using headless::DrawOp;

// Black is for the frame lines and normal text. White and shadow are the two sides of the raised
// and sunken edges, and shadow is also the colour of greyed values.
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kShadow = RGB(128, 128, 128);

// Everything goes to the default handling, so the window draws nothing of the display by itself:
// what the recorder holds comes from the tests' own calls.
LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return user::def_window_proc(h, m, w, l); }

// The headless recorder's default font: "X" is 16 high and 8 wide, so lh 16, m 4, the width
// sample 232 and tw 744, th 384; the page is 760 x 400.
class ChStatusDisplayTest : public testing::Test {
protected:
    // The class must be registered before a window of it can be created. The client area ends at
    // 1000 x 600, larger than the page, so a test starts without scroll bars unless it changes the
    // size.
    void SetUp() override {
        reset_system_state();
        user::WindowClass wc{"ChTest", CS_HREDRAW | CS_VREDRAW, plain_proc, nullptr, RGB(192, 192, 192), nullptr};
        ASSERT_TRUE(user::register_class(wc));
        hwnd = user::create_window("ChTest", "Test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0);
        ASSERT_NE(hwnd, 0);
        client(1000, 600);
    }
    // SetUp registers the class and creates a window for each test, so the headless state is
    // dropped after each one.
    void TearDown() override { headless::reset(); }

    void client(int w, int h) {
        // The headless frame: 8 px on the sides and at the bottom, 30 px at the top.
        user::move_window(hwnd, 0, 0, int16_t(w + 16), int16_t(h + 38), false);
        // Reading the size back proves the frame widths assumed above. A failing assertion here
        // ends only this helper and not the calling test.
        const RECT c = user::get_client_rect(hwnd);
        ASSERT_EQ(c.right, w);
        ASSERT_EQ(c.bottom, h);
    }
    // A target of 0 means the test's own window; another handle lets a test feed records for a
    // window that does not exist.
    void feed(const std::vector<uint8_t>& bytes, HWND target = 0) {
        ChStatus_Feed(target ? target : hwnd, bytes.data(), int(bytes.size()));
    }
    // The whole text must match, not a part of it.
    bool drawn(const std::string& text) {
        const std::vector<std::string> t = headless::texts(hwnd);
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // Gives the first matching text, or null if it was not drawn, so callers assert before they
    // use it. The pointer leads into the recorder's list: read it before clearing or drawing
    // again.
    const DrawOp* text_op(const std::string& text) {
        for (const DrawOp& op : headless::draw_ops(hwnd))
            if (op.kind == DrawOp::Text && op.text == text) return &op;
        return nullptr;
    }

    HWND hwnd = 0;
};

// --- Records ------------------------------------------------------------------------------------

struct RecordCase {
    const char* name;
    uint32_t count;
    bool good_check;
    bool no_window; // no display context can be had
    // The counter is set to 9 before the record: 0 afterwards means the watchdog was fed, 9 that
    // it was not.
    uint16_t watchdog_after;
    const char* frequency; // row 14 as drawn and in the model; nullptr: nothing decoded
};

TEST_F(ChStatusDisplayTest, AcceptedRecordsFeedTheWatchdogAndAreDrawn) {
    // The frequency is 163840000000 divided by the count: 3715125 gives 44100.8 Hz. A count of 0
    // would divide by zero, so it is taken as 1 and shows the whole dividend.
    const RecordCase cases[] = {
        {"accepted record", 3715125, true, false, 0, "44100.8 Hz"},
        {"count 0 is shown as 1", 0, true, false, 0, "163840000000.0 Hz"},
        {"failing check: dropped, the watchdog not fed", 3715125, false, false, 9, nullptr},
        {"no display context: fed, not decoded", 3715125, true, true, 0, nullptr},
    };
    for (const RecordCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Model and parser outlive a case. Without both resets, row 14 of the case before could
        // pass for a freshly decoded one, or leftover bytes could join the next record.
        reset_chstatus_model();
        reset_chstatus_parser();
        headless::clear_draw_ops(hwnd);
        // The paint comes before the feed because it places the page. It draws no texts, so the
        // texts counted below can only come from the record.
        Paint_ChStatus(hwnd);
        program.WatchdogCT = 9;
        Content c;
        c.count = k.count;
        std::vector<uint8_t> r = record(c);
        // One flipped bit in the last byte is enough to make the check fail.
        if (!k.good_check) r.back() ^= 0x01;
        // No window has the handle 999, so no display context can be had for it. The record still
        // passes its check, which is why the watchdog is fed in that case.
        feed(r, k.no_window ? HWND(999) : 0);
        EXPECT_EQ(program.WatchdogCT, k.watchdog_after);
        if (k.frequency) {
            EXPECT_STREQ(chstat.ChValue[0][14], k.frequency);
            EXPECT_TRUE(drawn(k.frequency));
            EXPECT_TRUE(drawn("Consumer"));
        } else {
            // An empty row 14 shows that the model was not touched, and the text count below that
            // nothing reached the window.
            EXPECT_STREQ(chstat.ChValue[0][14], "");
            EXPECT_EQ(headless::texts(hwnd).size(), 0u);
        }
    }
}

TEST_F(ChStatusDisplayTest, RecordsSplitAcrossReadsAndThreeNoLockRecords) {
    Paint_ChStatus(hwnd);
    Content c;
    c.status = CHS_NOLOCK;
    const std::vector<uint8_t> r = record(c);
    // A record in two reads is one record.
    feed(std::vector<uint8_t>(r.begin(), r.begin() + 100));
    // These bytes complete the first no lock record. The next feed is the second and the one after
    // the third, where the message appears. Counting the two parts separately would bring it one
    // feed too early.
    feed(std::vector<uint8_t>(r.begin() + 100, r.end()));
    feed(r);
    EXPECT_FALSE(drawn("<<< no lock error >>>"));
    feed(r);
    EXPECT_TRUE(drawn("<<< no lock error >>>"));
    EXPECT_TRUE(drawn("Error state"));
}

TEST_F(ChStatusDisplayTest, DemoShowsAConsumerCdSource) {
    Paint_ChStatus(hwnd);
    // No bytes are fed here: the demo supplies its own source and draws it in the window.
    Demo_ChStatus(hwnd);
    for (const char* t : {"Subframe 1", "Subframe 2", "Consumer", "CD compatible with IEC-908", "Original",
                          "Copy permitted", "44100.8 Hz", "Measured s/f"})
        EXPECT_TRUE(drawn(t)) << t;
}

// --- Placement ----------------------------------------------------------------------------------

struct LayoutCase {
    // A case gives the client size and the scroll positions going in, then the table's edges, the
    // bars, the scroll state and the shift expected back. The edges are those before the shift, so
    // they stay at 8 and 752 while orgx changes.
    const char* name;
    int W, H;
    int16_t hpos, vpos; // before the paint
    int16_t left, right, top, bottom;
    bool hbar, vbar;
    PageScroll after; // positions and steps left by the paint
    int16_t orgx, orgy;
};

// The page is the table plus a margin of 2m on each side: 744 + 16 = 760 by 384 + 16 = 400. A
// direction that fits is centred, (1000 - 744) / 2 = 128. Otherwise the table starts at 8, and the
// position is a percentage of the overflow: 50 of 60 pixels shifts by -30.
TEST(ChStatusLayout, PlacesTheTableAndSetsTheSteps) {
    const LayoutCase cases[] = {
        {"wide and high: centred, no bars, positions back to 0", 1000, 600, 40, 70,
         128, 872, 108, 492, false, false, {0, 0, 0, 0, 0, 0}, 0, 0},
        {"exactly the page: centred", 760, 400, 0, 0, 8, 752, 8, 392, false, false, {0, 0, 0, 0, 0, 0}, 0, 0},
        // ox = 760 - 700 = 60: hline = 1600/60, hpage = 70000/60
        {"narrow at 0", 700, 600, 0, 0, 8, 752, 108, 492, true, false, {0, 0, 26, 0, 1166, 0}, 0, 0},
        {"narrow at 100: right edge 2m inside", 700, 600, 100, 0, 8, 752, 108, 492, true, false,
         {100, 0, 26, 0, 1166, 0}, -60, 0},
        {"narrow at 50", 700, 600, 50, 0, 8, 752, 108, 492, true, false, {50, 0, 26, 0, 1166, 0}, -30, 0},
        // oy = 400 - 300 = 100: vline = 2400/100, vpage = 30000/100
        {"low at 100", 1000, 300, 0, 100, 128, 872, 8, 392, false, true, {0, 100, 0, 24, 0, 300}, 0, -100},
        {"both overflow", 380, 200, 100, 50, 8, 752, 8, 392, true, true, {100, 50, 4, 12, 100, 100}, -380, -100},
        {"one pixel short: page step held to 16 bits", 759, 600, 0, 0, 8, 752, 108, 492, true, false,
         {0, 0, 1600, 0, 32767, 0}, 0, 0},
    };
    for (const LayoutCase& k : cases) {
        SCOPED_TRACE(k.name);
        PageScroll s;
        // The layout both reads and changes this state: the positions go in, and the positions and
        // steps come out, so they must be set before the call.
        s.hpos = k.hpos;
        s.vpos = k.vpos;
        const ChStatusLayout g = ChStatus_Layout(k.W, k.H, 16, 232, s);
        EXPECT_EQ(g.lh, 16);
        EXPECT_EQ(g.m, 4);
        // Three columns of 248, each the width sample 232 plus 4m.
        EXPECT_EQ(g.tw, 744);
        // Sixteen rows of 24, one and a half text heights each.
        EXPECT_EQ(g.th, 384);
        EXPECT_EQ(g.left, k.left);
        EXPECT_EQ(g.right, k.right);
        EXPECT_EQ(g.top, k.top);
        EXPECT_EQ(g.bottom, k.bottom);
        EXPECT_EQ(g.hbar, k.hbar);
        EXPECT_EQ(g.vbar, k.vbar);
        EXPECT_EQ(s.hpos, k.after.hpos);
        EXPECT_EQ(s.vpos, k.after.vpos);
        // Steps are percentages of the overflow too. With 60 pixels over, one step is 100 * 16 /
        // 60 = 26 and a page 100 * 700 / 60 = 1166. With 1 pixel over, the page step would be
        // 75900 and is held at 32767.
        EXPECT_EQ(s.hline, k.after.hline);
        EXPECT_EQ(s.vline, k.after.vline);
        EXPECT_EQ(s.hpage, k.after.hpage);
        EXPECT_EQ(s.vpage, k.after.vpage);
        EXPECT_EQ(g.orgx, k.orgx);
        EXPECT_EQ(g.orgy, k.orgy);
    }
}

TEST(ChStatusLayout, ColumnAndRowEdges) {
    PageScroll s;
    const ChStatusLayout g = ChStatus_Layout(1000, 600, 16, 232, s);
    EXPECT_EQ(ChStatus_ColumnX(g, 1), 128 + 248);
    EXPECT_EQ(ChStatus_ColumnX(g, 2), 128 + 496);
    EXPECT_EQ(ChStatus_RowY(g, 1), 108 + 24);
    EXPECT_EQ(ChStatus_RowY(g, 16), 492);
    // An odd text height: row edge k at top + 9k·lh/6, rounded down.
    const ChStatusLayout o = ChStatus_Layout(1000, 600, 13, 188, s);
    EXPECT_EQ(ChStatus_RowY(o, 1) - o.top, 19);
    // The exact edge is 58.5, cut to 58. Each edge is reckoned from the top; adding up three rows
    // already cut to 19 would give 57 and let the grid drift.
    EXPECT_EQ(ChStatus_RowY(o, 3) - o.top, 58);
}

// The frame's right edge as drawn: the black vertical line of greatest x.
int16_t drawn_right_edge(HWND hwnd) {
    // The smallest 16-bit value, so any line replaces it. It is also the result when no black
    // vertical line was drawn.
    int16_t x = -32768;
    for (const DrawOp& op : headless::draw_ops(hwnd))
        if (op.kind == DrawOp::Line && op.color == kBlack && op.points[0].x == op.points[1].x)
            x = std::max(x, op.points[0].x);
    return x;
}

TEST_F(ChStatusDisplayTest, PaintCentresOrScrollsAndSetsTheWindowsBars) {
    // A position left over from a narrower window. Nothing overflows at 1000 x 600, so the paint
    // has to set it back to 0.
    page_scroll.hpos = 30;
    Paint_ChStatus(hwnd);
    EXPECT_FALSE(headless::scroll_bar_shown(hwnd, SB_HORZ));
    EXPECT_FALSE(headless::scroll_bar_shown(hwnd, SB_VERT));
    EXPECT_EQ(page_scroll.hpos, 0);
    EXPECT_EQ(drawn_right_edge(hwnd), 872);
    // The paint must leave no invalid area behind, or the window would still be waiting to be
    // painted.
    EXPECT_FALSE(headless::invalid(hwnd));

    // The page of 760 x 400 now overflows by 60 and 100 pixels.
    client(700, 300);
    page_scroll.hpos = 100;
    page_scroll.vpos = 40;
    headless::clear_draw_ops(hwnd);
    Paint_ChStatus(hwnd);
    EXPECT_TRUE(headless::scroll_bar_shown(hwnd, SB_HORZ));
    EXPECT_TRUE(headless::scroll_bar_shown(hwnd, SB_VERT));
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_HORZ), 100);
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_VERT), 40);
    // At position 100 the whole overflow of 60 is scrolled away: 752 - 60 = 692, which leaves the
    // margin of 8 visible at the right.
    EXPECT_EQ(drawn_right_edge(hwnd), 700 - 8);
    EXPECT_EQ(page_scroll.hline, 26);
    EXPECT_EQ(page_scroll.hpage, 1166);
    EXPECT_EQ(page_scroll.vline, 24);
    EXPECT_EQ(page_scroll.vpage, 300);
    // The paint erases and draws the grid only; the texts come with the next record.
    EXPECT_EQ(headless::texts(hwnd).size(), 0u);
    // The erase must be the first operation, since a later one would wipe the grid.
    EXPECT_EQ(headless::draw_ops(hwnd).front().kind, DrawOp::FillRect);

    // A record drawn afterwards lands on the same scrolled page.
    headless::clear_draw_ops(hwnd);
    Demo_ChStatus(hwnd);
    // The list was cleared after the paint, so this edge comes from the record's own drawing,
    // shifted like the paint's.
    EXPECT_EQ(drawn_right_edge(hwnd), 700 - 8);
    const DrawOp* header = text_op("Subframe 1");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->x, 8 + 248 + 8 - 60);        // x1 + 2m, shifted by the whole overflow
    EXPECT_EQ(header->y, 8 + 4 - 40);              // top + lh/4, shifted by 40 % of 100

    // Wide again: the bars go.
    client(1000, 600);
    Paint_ChStatus(hwnd);
    EXPECT_FALSE(headless::scroll_bar_shown(hwnd, SB_HORZ));
    EXPECT_FALSE(headless::scroll_bar_shown(hwnd, SB_VERT));
    // A page step of 0 means that there is nothing to scroll in that direction.
    EXPECT_EQ(page_scroll.hpage, 0);
    EXPECT_EQ(page_scroll.vpage, 0);
}

TEST_F(ChStatusDisplayTest, StoppingLeavesNoPageForTheKeys) {
    client(700, 300);
    page_scroll.hpos = 40;
    Paint_ChStatus(hwnd);
    // Both steps must be set before the stop; otherwise the key checks below would pass without
    // proving anything.
    ASSERT_GT(page_scroll.hpage, 0);
    ASSERT_GT(page_scroll.vpage, 0);
    reset_shell_state();
    // Set after the shell reset, so the reset cannot undo it. End_Funct then finds the channel
    // status display as the running function.
    program.functsel = FUNC_CHSTATUS;
    End_Funct(hwnd);
    EXPECT_FALSE(headless::scroll_bar_shown(hwnd, SB_HORZ));
    EXPECT_FALSE(headless::scroll_bar_shown(hwnd, SB_VERT));
    // The next function (a level meter, or none) has no page: the keys go to the default handling.
    for (WPARAM vk = VK_PRIOR; vk <= VK_DOWN; ++vk)
        EXPECT_FALSE(Key_Page(hwnd, vk)) << vk;
    // The display, started again, scrolls to where it was.
    Paint_ChStatus(hwnd);
    // Stopping removes the page but keeps the position, so the new paint restores 40.
    EXPECT_EQ(user::get_scroll_pos(hwnd, SB_HORZ), 40);
}

// --- Drawing ------------------------------------------------------------------------------------

// The line from (x, y) of that colour, if drawn.
bool line_from(HWND hwnd, int x, int y, COLORREF color) {
    // Only the start point and the colour are compared, so the caller has to know from which end a
    // line is drawn.
    for (const DrawOp& op : headless::draw_ops(hwnd))
        if (op.kind == DrawOp::Line && op.points[0] == POINT{int16_t(x), int16_t(y)} && op.color == color)
            return true;
    return false;
}

TEST_F(ChStatusDisplayTest, GridIsRaisedAndSunken) {
    Paint_ChStatus(hwnd); // table at 128 ... 872, 108 ... 492; columns at 376 and 624; rows of 24
    struct Edge {
        const char* what;
        int x, y;
        COLORREF color;
    };
    // The points lie one pixel inside the black lines: the header between edges 108 and 132 has
    // its light line at 109 and its shadow at 131. Raised cells are white at the top and left and
    // shadowed at the bottom and right; sunken ones the other way round. Left and right lines
    // start at their lower end.
    const Edge edges[] = {
        {"header top, raised", 129, 109, kWhite},
        {"header bottom, raised", 129, 131, kShadow},
        {"header right, raised", 871, 131, kShadow},
        {"label cell top, raised", 129, 133, kWhite},
        {"label cell left, raised", 129, 154, kWhite},
        {"label cell bottom, raised", 129, 155, kShadow},
        {"label cell right, raised", 375, 155, kShadow},
        {"value area top, sunken", 377, 133, kShadow},
        {"value area left, sunken", 377, 154, kShadow},
        {"value area bottom, sunken", 377, 155, kWhite},
        {"value area right, sunken", 871, 155, kWhite},
        {"last row value area spans both columns", 377, 491, kWhite},
    };
    for (const Edge& e : edges) EXPECT_TRUE(line_from(hwnd, e.x, e.y, e.color)) << e.what;

    // Black lines: frame, x1 over the full height, x2 down to row edge 15, all row edges.
    EXPECT_TRUE(line_from(hwnd, 376, 108, kBlack));
    EXPECT_TRUE(line_from(hwnd, 128, 132, kBlack));
    EXPECT_TRUE(line_from(hwnd, 128, 468, kBlack));
    // The end point matters here, which line_from does not look at. The line stops at row edge 15,
    // 108 + 15 * 24 = 468, because the last row is not divided into two columns.
    bool x2_line = false;
    for (const DrawOp& op : headless::draw_ops(hwnd))
        if (op.kind == DrawOp::Line && op.points[0] == POINT{624, 108}) {
            x2_line = true;
            EXPECT_EQ(op.points[1], (POINT{624, 468}));
        }
    EXPECT_TRUE(x2_line);
}

struct GreyCase {
    const char* name;
    // The upper four bits each mark one group as unreliable. 0x80 greys row 13 alone, and 0x50,
    // with two bits set, greys rows 10 and 12.
    uint8_t byte22;
    bool grey[4]; // rows 10 ... 13 of subframe 1
};

TEST_F(ChStatusDisplayTest, UnreliableCellsAreGreyedInTheShadowColour) {
    const GreyCase cases[] = {
        {"all reliable", 0x00, {false, false, false, false}},
        {"time of day", 0x80, {false, false, false, true}},
        {"origin and sample number", 0x50, {true, false, true, false}},
        {"all four", 0xF0, {true, true, true, true}},
    };
    // One paint places the page for all the cases; each case then draws only the table.
    Paint_ChStatus(hwnd);
    for (const GreyCase& k : cases) {
        SCOPED_TRACE(k.name);
        uint8_t b[24] = {}, alt[24] = {};
        b[0] = 0x01; // professional
        const char* origin = "ORGNDEST";
        // Bytes 6 to 9 take ORGN and bytes 10 to 13 DEST, without a terminating 0.
        for (int i = 0; i < 8; ++i) b[6 + i] = uint8_t(origin[i]);
        // The lowest byte comes first: 4E 61 BC 00 is 0x00BC614E, which is 12345678. Byte 17 stays
        // 0 from the initialiser.
        b[14] = 0x4E; // sample number 12345678
        b[15] = 0x61;
        b[16] = 0xBC;
        b[22] = k.byte22;
        // Table_ChStatus takes its values from the global model, so the decoded result must be
        // stored there before drawing.
        chstat = ChStatus_Decode(b, b, alt, alt, 3715125, 0, 0);
        headless::clear_draw_ops(hwnd);
        gdi::HDC dc = gdi::get_dc(hwnd);
        Table_ChStatus(dc, 0);
        gdi::release_dc(hwnd, dc);
        const int x1 = 376, x2 = 624;
        for (int r = 10; r <= 13; ++r) {
            // The header takes the first table row, so model row r starts at row edge r + 1, and
            // the text lies lh/4 below it. Row 10 gives 108 + 11 * 24 + 4 = 376.
            const int y = 108 + 3 * (r + 1) * 16 / 2 + 4;
            int seen = 0;
            for (const DrawOp& op : headless::draw_ops(hwnd)) {
                if (op.kind != DrawOp::Text || op.y != y) continue;
                if (op.x == x1 + 8) {
                    // Only the value turns grey; the label of the same row must stay black, as
                    // checked below.
                    EXPECT_EQ(op.color, k.grey[r - 10] ? kShadow : kBlack) << "row " << r;
                    // The box is inset by m from the column lines, while the text starts 2m
                    // inside. It is one text height tall, so wiping it leaves the grid lines
                    // alone.
                    EXPECT_EQ(op.rect, (RECT{int16_t(x1 + 4), int16_t(y), int16_t(x2 - 4), int16_t(y + 16)}));
                    ++seen;
                } else if (op.x == 128 + 8) {
                    EXPECT_EQ(op.color, kBlack) << "label of row " << r;
                    ++seen;
                }
            }
            // One label and one value must have been found. Without this count, a text that was
            // never drawn would skip its colour check unnoticed.
            EXPECT_EQ(seen, 2) << "row " << r;
        }
    }
}

TEST_F(ChStatusDisplayTest, PrinterTableKeepsTheCallersOriginAndBackground) {
    client(700, 300);
    page_scroll.hpos = 100;
    Paint_ChStatus(hwnd); // the window's shift would be -60
    // Fills the model that the table is drawn from; the operations it records are cleared before
    // the printer table is drawn.
    Demo_ChStatus(hwnd);
    headless::clear_draw_ops(hwnd);
    gdi::HDC dc = gdi::get_dc(hwnd);
    // An origin unlike any the window would use, so the header's place shows which of the two was
    // applied.
    gdi::set_viewport_org(dc, 5, 7);
    // With 1 the table leaves the origin of the context as the caller set it; with 0, as used for
    // the window, the scrolled page applies.
    Table_ChStatus(dc, 1);
    gdi::release_dc(hwnd, dc);
    const DrawOp* header = text_op("Subframe 1");
    ASSERT_NE(header, nullptr);
    // Margin, label column, text inset and the caller's 5 give 269. The window's shift of -60
    // would have put it at 204 instead.
    EXPECT_EQ(header->x, 8 + 248 + 8 + 5);
    EXPECT_EQ(header->y, 8 + 4 + 7);
    // The cells' boxes are wiped in the context's own background (white), not the button face.
    for (const DrawOp& op : headless::draw_ops(hwnd))
        if (op.kind == DrawOp::FillRect) {
            EXPECT_EQ(op.color, kWhite);
        }
}

} // namespace
