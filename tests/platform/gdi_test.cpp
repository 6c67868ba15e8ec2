// The drawing context core: origin mapping, text placement and background, object selection and
// lifetime, and robustness against bad handles.
#include "tests/platform/fixture.h"

#include <cstring>

namespace {

using headless::DrawOp;

class GdiTest : public fixture::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        dc = gdi::get_dc(hwnd);
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override {
        // The context goes back while its window still exists; the base TearDown then resets the
        // window system.
        gdi::release_dc(hwnd, dc);
        WindowTest::TearDown();
    }
    // The recorded operations hold device coordinates, with the viewport origin already added.
    // This is a reference to the recorder's own list, so it follows later drawing and clearing.
    const std::vector<DrawOp>& ops() { return headless::draw_ops(hwnd); }
    gdi::HDC dc = nullptr;
};

TEST_F(GdiTest, ViewportOriginMapsEveryPrimitive) {
    // The setter returns the previous origin, which is (0, 0) on a fresh context.
    EXPECT_EQ(gdi::set_viewport_org(dc, 10, 200), (POINT{0, 0}));
    EXPECT_EQ(gdi::get_viewport_org(dc), (POINT{10, 200}));
    // The origin (10, 200) is added and the corners are put in order: x 11 and 1 become 21 and 11,
    // y -1 and -5 become 199 and 195, recorded as {11, 195, 21, 199}.
    gdi::rectangle(dc, 11, -1, 1, -5); // corners given the wrong way round
    // Only the origin moves this one: top -20 + 200 = 180 and bottom -10 + 200 = 190.
    RECT r{0, -20, 5, -10};
    gdi::fill_rect(dc, &r, static_cast<gdi::HBRUSH>(gdi::get_stock_object(gdi::GRAY_BRUSH)));
    gdi::move_to(dc, 0, 0);
    gdi::line_to(dc, 0, -100);
    POINT tri[] = {{0, 0}, {4, -4}, {8, 0}};
    gdi::polygon(dc, tri, 3);

    ASSERT_EQ(ops().size(), 4u);
    EXPECT_EQ(ops()[0].kind, DrawOp::Rectangle);
    EXPECT_EQ(ops()[0].rect, (RECT{11, 195, 21, 199}));
    EXPECT_EQ(ops()[1].kind, DrawOp::FillRect);
    EXPECT_EQ(ops()[1].rect, (RECT{10, 180, 15, 190}));
    EXPECT_EQ(ops()[1].color, RGB(128, 128, 128));
    EXPECT_EQ(ops()[2].kind, DrawOp::Line);
    EXPECT_EQ(ops()[2].points, (std::vector<POINT>{{10, 200}, {10, 100}}));
    EXPECT_EQ(ops()[3].points, (std::vector<POINT>{{10, 200}, {14, 196}, {18, 200}}));
}

TEST_F(GdiTest, MoveToReturnsPreviousAndLineToAdvances) {
    EXPECT_EQ(gdi::move_to(dc, 3, 4), (POINT{0, 0}));
    // Drawing leaves the current position at the line's end point, so the next move_to reports (9,
    // 4) and not the (3, 4) set before.
    gdi::line_to(dc, 9, 4);
    EXPECT_EQ(gdi::move_to(dc, 0, 0), (POINT{9, 4}));
    gdi::line_to(dc, 0, 0); // zero length: nothing to draw
    EXPECT_EQ(ops().size(), 1u);
}

// Recorder metrics for the system font (16 px): ascent 13, every character 8 wide.
TEST_F(GdiTest, AlignmentPlacesTheTextCell) {
    // The wanted point is the top left corner of the text cell before the origin is added. "abcd"
    // is 4 * 8 = 32 wide, so centring gives 100 - 16 = 84 and right alignment 100 - 32 = 68.
    // Vertically, bottom gives 50 - 16 = 34 and baseline 50 - 13 = 37.
    struct Case {
        uint16_t align;
        int16_t x, y;
        int16_t want_x, want_y;
    } cases[] = {
        {gdi::TA_LEFT | gdi::TA_TOP, 100, 50, 100, 50},
        {gdi::TA_CENTER | gdi::TA_TOP, 100, 50, 84, 50},
        {gdi::TA_RIGHT | gdi::TA_TOP, 100, 50, 68, 50},
        {gdi::TA_LEFT | gdi::TA_BOTTOM, 100, 50, 100, 34},
        {gdi::TA_RIGHT | gdi::TA_BASELINE, 100, 50, 68, 37},
        {gdi::TA_CENTER | gdi::TA_BASELINE, 100, 50, 84, 37},
    };
    // Without a background fill a text call records a single operation, which the size check in
    // the loop relies on.
    gdi::set_bk_mode(dc, gdi::TRANSPARENT);
    // The origin is applied after the alignment, so the checks add 5 to x and subtract 5 from y
    // whatever the alignment is.
    gdi::set_viewport_org(dc, 5, -5);
    for (const Case& c : cases) {
        // Emptied for each case so that index 0 is the text just drawn.
        headless::clear_draw_ops(hwnd);
        gdi::set_text_align(dc, c.align);
        ASSERT_TRUE(gdi::text_out(dc, c.x, c.y, "abcd", 4));
        ASSERT_EQ(ops().size(), 1u);
        EXPECT_EQ(ops()[0].x, c.want_x + 5) << "align " << c.align;
        EXPECT_EQ(ops()[0].y, c.want_y - 5) << "align " << c.align;
        EXPECT_EQ(ops()[0].text, "abcd");
    }
    // Drawing leaves the alignment alone: the last case's value is still set.
    EXPECT_EQ(gdi::get_text_align(dc), gdi::TA_CENTER | gdi::TA_BASELINE);
}

TEST_F(GdiTest, OpaqueTextFillsItsBoxBeforeTheText) {
    gdi::set_bk_color(dc, RGB(1, 2, 3));
    gdi::set_text_color(dc, RGB(200, 0, 0));
    gdi::set_text_align(dc, gdi::TA_RIGHT | gdi::TA_TOP);
    // Right alignment at 40 with two characters of 8 puts the box at x 24 to 40, and the 16 pixel
    // height gives y 10 to 26. The fill has to come first or it would cover the text.
    gdi::text_out(dc, 40, 10, "ab", 2);
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].kind, DrawOp::FillRect);
    EXPECT_EQ(ops()[0].rect, (RECT{24, 10, 40, 26}));
    EXPECT_EQ(ops()[0].color, RGB(1, 2, 3));
    EXPECT_EQ(ops()[1].kind, DrawOp::Text);
    EXPECT_EQ(ops()[1].color, RGB(200, 0, 0));
    EXPECT_FALSE(ops()[1].clipped);

    headless::clear_draw_ops(hwnd);
    // The setter returns the old mode, which also shows that a new context starts out opaque.
    EXPECT_EQ(gdi::set_bk_mode(dc, gdi::TRANSPARENT), gdi::OPAQUE);
    gdi::text_out(dc, 40, 10, "ab", 2);
    ASSERT_EQ(ops().size(), 1u);
    EXPECT_EQ(ops()[0].kind, DrawOp::Text);
}

TEST_F(GdiTest, ExtTextOutFillsTheRectangleAndClipsToIt) {
    gdi::set_bk_color(dc, RGB(0, 0, 255));
    // ETO_OPAQUE fills the given rectangle even in transparent mode; the mode governs only the box
    // behind the text itself.
    gdi::set_bk_mode(dc, gdi::TRANSPARENT);
    gdi::set_viewport_org(dc, 0, 100);
    // With the origin at (0, 100) the box lands at y 80 to 90. It is 20 by 10, smaller than the 48
    // by 16 that six characters take, so clipping has something to cut.
    RECT box{0, -20, 20, -10};
    gdi::ext_text_out(dc, 0, -20, gdi::ETO_OPAQUE | gdi::ETO_CLIPPED, &box, "abcdef", 6);
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].kind, DrawOp::FillRect);
    EXPECT_EQ(ops()[0].rect, (RECT{0, 80, 20, 90}));
    EXPECT_EQ(ops()[0].color, RGB(0, 0, 255));
    EXPECT_TRUE(ops()[1].clipped);
    EXPECT_EQ(ops()[1].rect, (RECT{0, 80, 20, 90}));

    // Opaque mode fills the text box too, but only inside the clip.
    headless::clear_draw_ops(hwnd);
    gdi::set_bk_mode(dc, gdi::OPAQUE);
    // The text box alone would be {0, 80, 48, 96}; cut to the clip it becomes {0, 80, 20, 90}.
    // ETO_OPAQUE is absent, so this fill comes from the background mode.
    gdi::ext_text_out(dc, 0, -20, gdi::ETO_CLIPPED, &box, "abcdef", 6);
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].rect, (RECT{0, 80, 20, 90}));

    // No text: the opaque rectangle alone, the usual way of clearing an area.
    headless::clear_draw_ops(hwnd);
    // A null string is accepted with a count of 0, whereas a null string with a positive count
    // fails in BadHandlesDoNothingAndFail.
    EXPECT_TRUE(gdi::ext_text_out(dc, 0, 0, gdi::ETO_OPAQUE, &box, nullptr, 0));
    ASSERT_EQ(ops().size(), 1u);
    EXPECT_EQ(ops()[0].kind, DrawOp::FillRect);
}

TEST_F(GdiTest, TextStopsAtATerminatorInsideTheCount) {
    gdi::set_bk_mode(dc, gdi::TRANSPARENT);
    // The count of 5 takes in the terminator at index 2. Drawing and measuring both stop there, so
    // the width is 2 * 8 = 16 and not 40.
    const char text[] = "ab\0cd";
    gdi::text_out(dc, 0, 0, text, 5);
    EXPECT_EQ(headless::texts(hwnd), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(gdi::get_text_extent(dc, text, 5), (SIZE{16, 16}));
    // Empty text has no width but keeps the height of the font.
    EXPECT_EQ(gdi::get_text_extent(dc, "", 0), (SIZE{0, 16}));
}

TEST_F(GdiTest, SelectReturnsThePreviousObjectOfItsKind) {
    gdi::HPEN pen = gdi::create_pen(gdi::PS_DOT, 0, RGB(255, 0, 0));
    gdi::HBRUSH brush = gdi::create_solid_brush(RGB(0, 255, 0));
    LOGFONT lf{};
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "DejaVu Sans Mono");
    gdi::HFONT font = gdi::create_font_indirect(&lf);
    ASSERT_TRUE(pen && brush && font);

    // Pens, brushes and fonts are selected independently: each call hands back the default of its
    // own kind, undisturbed by the selections before it.
    EXPECT_EQ(gdi::select_object(dc, pen), gdi::get_stock_object(gdi::BLACK_PEN));
    EXPECT_EQ(gdi::select_object(dc, brush), gdi::get_stock_object(gdi::WHITE_BRUSH));
    EXPECT_EQ(gdi::select_object(dc, font), gdi::get_stock_object(gdi::SYSTEM_FONT));
    gdi::rectangle(dc, 0, 0, 10, 10);
    gdi::set_bk_mode(dc, gdi::TRANSPARENT);
    gdi::text_out(dc, 0, 0, "x", 1);
    // Transparent mode keeps the text to one operation, so the rectangle is at index 0 and the
    // text at index 1.
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].pen, RGB(255, 0, 0));
    EXPECT_EQ(ops()[0].pen_style, gdi::PS_DOT);
    EXPECT_EQ(ops()[0].color, RGB(0, 255, 0));
    EXPECT_FALSE(ops()[0].null_brush);
    EXPECT_EQ(ops()[1].font.lfHeight, -20);
    EXPECT_STREQ(ops()[1].font.lfFaceName, "DejaVu Sans Mono");

    // The stock objects go back in before the deletions, so that the context no longer uses the
    // three objects. The returned handles confirm that each had stayed selected until then.
    EXPECT_EQ(gdi::select_object(dc, gdi::get_stock_object(gdi::NULL_BRUSH)), brush);
    EXPECT_EQ(gdi::select_object(dc, gdi::get_stock_object(gdi::BLACK_PEN)), pen);
    EXPECT_EQ(gdi::select_object(dc, gdi::get_stock_object(gdi::SYSTEM_FONT)), font);
    EXPECT_TRUE(gdi::delete_object(pen));
    EXPECT_TRUE(gdi::delete_object(brush));
    EXPECT_TRUE(gdi::delete_object(font));
}

TEST_F(GdiTest, StockObjectsAreNeverDeleted) {
    // Deleting a stock object reports failure, and selecting it afterwards must still work, which
    // shows that the refused deletion left the handle usable.
    for (int index : {gdi::WHITE_BRUSH, gdi::LTGRAY_BRUSH, gdi::GRAY_BRUSH, gdi::BLACK_BRUSH, gdi::NULL_BRUSH,
                      gdi::WHITE_PEN, gdi::BLACK_PEN, gdi::NULL_PEN, gdi::SYSTEM_FONT}) {
        gdi::HGDIOBJ o = gdi::get_stock_object(index);
        ASSERT_NE(o, nullptr) << index;
        EXPECT_FALSE(gdi::delete_object(o)) << index;
        EXPECT_NE(gdi::select_object(dc, o), nullptr) << index;
    }
    // An index with no object behind it gives null, below the range as well as for the unused 9.
    EXPECT_EQ(gdi::get_stock_object(9), nullptr);
    EXPECT_EQ(gdi::get_stock_object(-1), nullptr);
    LOGFONT lf;
    ASSERT_TRUE(gdi::get_object_logfont(gdi::get_stock_object(gdi::SYSTEM_FONT), &lf));
    EXPECT_EQ(lf.lfHeight, 16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
}

// Deletion takes effect in two steps. The handle is finished for the caller at once, so a second
// deletion fails, but the context goes on drawing with the brush until another one is selected.
TEST_F(GdiTest, ObjectDeletedWhileSelectedStaysInUseUntilDeselected) {
    gdi::HBRUSH brush = gdi::create_solid_brush(RGB(9, 9, 9));
    gdi::select_object(dc, brush);
    EXPECT_TRUE(gdi::delete_object(brush));
    EXPECT_FALSE(gdi::delete_object(brush)); // already gone for the caller
    gdi::rectangle(dc, 0, 0, 4, 4);
    ASSERT_EQ(ops().size(), 1u);
    EXPECT_EQ(ops()[0].color, RGB(9, 9, 9));
    // Selecting another brush ends the last use of the deleted one. Its handle can then no longer
    // be selected, and the attempt returns null.
    gdi::select_object(dc, gdi::get_stock_object(gdi::WHITE_BRUSH));
    EXPECT_EQ(gdi::select_object(dc, brush), nullptr);
}

TEST_F(GdiTest, BadHandlesDoNothingAndFail) {
    gdi::HDC none = nullptr;
    RECT r{0, 0, 5, 5};
    gdi::TEXTMETRIC tm;
    EXPECT_FALSE(gdi::rectangle(none, 0, 0, 5, 5));
    EXPECT_EQ(gdi::fill_rect(none, &r, gdi::get_stock_object(gdi::WHITE_BRUSH)), 0);
    EXPECT_EQ(gdi::fill_rect(dc, &r, nullptr), 0);
    // A valid handle of the wrong kind is refused too: a pen does not serve as a brush.
    EXPECT_EQ(gdi::fill_rect(dc, &r, gdi::get_stock_object(gdi::BLACK_PEN)), 0);
    EXPECT_EQ(gdi::fill_rect(dc, nullptr, gdi::get_stock_object(gdi::WHITE_BRUSH)), 0);
    EXPECT_FALSE(gdi::line_to(none, 1, 1));
    EXPECT_FALSE(gdi::polygon(dc, nullptr, 3));
    EXPECT_FALSE(gdi::text_out(none, 0, 0, "x", 1));
    EXPECT_FALSE(gdi::text_out(dc, 0, 0, nullptr, 3));
    // The string is valid here; the negative count alone makes the call fail.
    EXPECT_FALSE(gdi::text_out(dc, 0, 0, "x", -1));
    EXPECT_FALSE(gdi::get_text_metrics(none, &tm));
    EXPECT_EQ(gdi::get_text_extent(none, "x", 1), (SIZE{}));
    EXPECT_EQ(gdi::select_object(none, gdi::get_stock_object(gdi::BLACK_PEN)), nullptr);
    EXPECT_EQ(gdi::select_object(dc, nullptr), nullptr);
    EXPECT_FALSE(gdi::delete_object(nullptr));
    EXPECT_EQ(gdi::create_font_indirect(nullptr), nullptr);
    LOGFONT lf;
    // Only a font can be read back as a LOGFONT; a pen is refused.
    EXPECT_FALSE(gdi::get_object_logfont(gdi::get_stock_object(gdi::BLACK_PEN), &lf));
    EXPECT_EQ(gdi::set_bk_mode(none, gdi::OPAQUE), 0);
    EXPECT_EQ(gdi::get_device_caps(none, gdi::HORZRES), 0);
    // Several of the failed calls had a valid context and a bad argument, so this checks that they
    // stopped before drawing anything.
    EXPECT_TRUE(ops().empty());

    // A released context is as dead as a null one.
    gdi::HDC other = gdi::get_dc(hwnd);
    // A release returns 1 for a live context and 0 once it has gone. The fixture's own context is
    // a separate one and is unaffected.
    EXPECT_EQ(gdi::release_dc(hwnd, other), 1);
    EXPECT_EQ(gdi::release_dc(hwnd, other), 0);
    EXPECT_FALSE(gdi::rectangle(other, 0, 0, 5, 5));
    EXPECT_EQ(gdi::get_dc(HWND(999)), nullptr);
}

TEST_F(GdiTest, MetricsAndColours) {
    gdi::TEXTMETRIC tm;
    ASSERT_TRUE(gdi::get_text_metrics(dc, &tm));
    // The height is the sum of the other two, 13 + 3 = 16. The alignment and background tests
    // count on these values.
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 13);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(gdi::get_nearest_color(dc, RGB(1, 2, 3)), RGB(1, 2, 3));
    // The return value is the previous mode, so this also confirms MM_TEXT as the default.
    EXPECT_EQ(gdi::set_map_mode(dc, gdi::MM_TEXT), gdi::MM_TEXT);
    struct Case {
        int index;
        COLORREF want;
    } cases[] = {
        {COLOR_BTNFACE, RGB(192, 192, 192)}, {COLOR_BTNSHADOW, RGB(128, 128, 128)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_WINDOW, RGB(255, 255, 255)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)}, {COLOR_GRAYTEXT, RGB(128, 128, 128)},
    };
    for (const Case& c : cases) EXPECT_EQ(gdi::get_sys_color(c.index), c.want) << c.index;
}

} // namespace
