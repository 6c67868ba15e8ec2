// The hardcopy of the channel status display through the Print command: the heading, the table
// mapped between the margins below it, the comment under the table, copies and cancelling.
#include "document/printing.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chstatus.h"
#include "chstatus/chstatus_display.h"
#include "tests/printing/printed.h"
#include "tests/shell/shell_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using headless::DrawOp;

class HardcopyTest : public ShellTest {
protected:
    // The channel status display running in demo mode with its texts drawn.
    HWND display() {
        HWND hWnd = start();
        demo();
        headless::command(hWnd, IDM_CHSTATUS);
        headless::pump();
        headless::fire_timer(hWnd, program.ID_Demo);
        return hWnd;
    }
    const std::vector<headless::PrintJob>& jobs() { return headless::print_jobs(); }
};

struct Extent {
    int left = 32767, top = 32767, right = -32768, bottom = -32768;
};
Extent lines_extent(const std::vector<DrawOp>& page) {
    Extent e;
    for (const DrawOp& op : page)
        if (op.kind == DrawOp::Line)
            for (const POINT& p : op.points) {
                e.left = std::min<int>(e.left, p.x);
                e.right = std::max<int>(e.right, p.x);
                e.top = std::min<int>(e.top, p.y);
                e.bottom = std::max<int>(e.bottom, p.y);
            }
    return e;
}

struct TableCase {
    uint16_t command, function;
    const char* heading;
    std::vector<std::string> texts; // some of the table's texts
    const ChStatusLayout* layout;
};

TEST_F(HardcopyTest, HeadingTableAndCommentOnThePage) {
    const TableCase cases[] = {
        {IDM_CHSTATUS, FUNC_CHSTATUS, "OXA KIV-1 Audio Analyser - Channel Status Display",
         {"Subframe 1", "Subframe 2", "44100.8 Hz"}, &chdisp},
        {IDM_MODIFIER, FUNC_MODIFIER, "OXA KIV-1 Audio Analyser - Channel Status Modifier",
         {"Input Channel Status Data", "Output Channel Status Data", "Subframe 1"}, &cmdisp},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.heading);
        headless::reset();
        SetUp();
        HWND hWnd = start();
        demo();
        headless::command(hWnd, c.command);
        headless::pump();
        headless::fire_timer(hWnd, program.ID_Demo);
        std::strcpy(program.Comments[c.function], "line one\r\nline two");
        printed::print_copies(1);
        headless::command(hWnd, IDM_PRINT);

        ASSERT_EQ(jobs().size(), 1u);
        EXPECT_EQ(jobs()[0].name, "KIV1 Hardcopy");
        EXPECT_EQ(jobs()[0].cursor_at_start, IDC_WAIT);
        EXPECT_EQ(headless::cursor_shown(), IDC_ARROW);
        EXPECT_TRUE(jobs()[0].context_deleted);
        ASSERT_EQ(jobs()[0].pages.size(), 1u);
        const std::vector<DrawOp>& page = jobs()[0].pages[0];
        const auto texts = printed::texts(page);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), (printed::Text{c.heading, 118, 118}));

        // The table's texts as the screen shows them, in the table's font at the paper's scale.
        for (const std::string& t : c.texts) {
            const DrawOp* op = printed::find_text(page, t);
            ASSERT_NE(op, nullptr) << t;
            EXPECT_GT(std::abs(op->font.lfHeight), 2 * 16) << t; // some times the screen's 16 pixels
        }

        // The page fills the paper between the margins; the table sits 2m inside it and starts
        // below the heading's two lines.
        const Extent grid = lines_extent(page);
        const int right_margin = 2480 - 118;
        EXPECT_GT(grid.left, 118);
        EXPECT_LT(grid.left, 118 + 2480 / 50);
        EXPECT_LT(grid.right, right_margin);
        EXPECT_GT(grid.right, right_margin - 2480 / 50);
        EXPECT_GT(grid.top, 118 + 2 * 16);
        // Equal scales: the grid's height to width is the screen table's.
        const double screen_ratio = double(c.layout->th) / c.layout->tw;
        EXPECT_NEAR(double(grid.bottom - grid.top) / (grid.right - grid.left), screen_ratio, 0.01);

        // The comment below the picture, its lines one under the other beside the label.
        const DrawOp* label = printed::find_text(page, "Comment:");
        const DrawOp* one = printed::find_text(page, "line one");
        const DrawOp* two = printed::find_text(page, "line two");
        ASSERT_TRUE(label && one && two);
        EXPECT_EQ(label->x, 118);
        EXPECT_GT(label->y, grid.bottom);
        EXPECT_EQ(one->x, 118 + 8 * 8 + 16);
        EXPECT_EQ(one->y, label->y);
        EXPECT_EQ(two->x, one->x);
        EXPECT_EQ(two->y, one->y + 16);
    }
}

// A window smaller than the table shows part of it; the hardcopy has all of it.
TEST_F(HardcopyTest, ScrolledWindowPrintsTheWholeTable) {
    HWND hWnd = display();
    user::move_window(hWnd, 0, 0, 400, 300, true);
    headless::pump();
    headless::key_down(hWnd, VK_END); // scrolled to the bottom right
    headless::fire_timer(hWnd, program.ID_Demo);
    ASSERT_TRUE(chdisp.hbar && chdisp.vbar);
    printed::print_copies(1);
    headless::command(hWnd, IDM_PRINT);
    const std::vector<DrawOp>& page = jobs().at(0).pages.at(0);
    for (int i = 0; i < CH_ROWS; ++i) EXPECT_NE(printed::find_text(page, chstat.ChLabel[i]), nullptr) << i;
    const Extent grid = lines_extent(page);
    EXPECT_GT(grid.left, 118);
    EXPECT_LT(grid.left, 118 + 2480 / 50);
    EXPECT_GT(grid.right, 2480 - 118 - 2480 / 50);
    EXPECT_GT(grid.top, 118 + 2 * 16);
}

TEST_F(HardcopyTest, TwoCopiesAreTwoIdenticalPages) {
    HWND hWnd = display();
    settings.Printfont.lfHeight = -20;
    printed::print_copies(2);
    headless::command(hWnd, IDM_PRINT);
    ASSERT_EQ(jobs().size(), 1u);
    ASSERT_EQ(jobs()[0].pages.size(), 2u);
    EXPECT_EQ(printed::texts(jobs()[0].pages[0]), printed::texts(jobs()[0].pages[1]));
    EXPECT_EQ(jobs()[0].pages[0].size(), jobs()[0].pages[1].size());
    EXPECT_EQ(settings.Printfont.lfHeight, -20);
}

TEST_F(HardcopyTest, CancelledPrintDialogPrintsNothing) {
    HWND hWnd = display();
    headless::command(hWnd, IDM_PRINT); // unscripted: Cancel
    EXPECT_EQ(headless::print_dialogs().size(), 1u);
    EXPECT_TRUE(jobs().empty());
    EXPECT_EQ(headless::open_printer_contexts(), 0);
    EXPECT_TRUE(headless::message_boxes().empty());
}

} // namespace
