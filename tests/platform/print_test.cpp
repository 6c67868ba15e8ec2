// The scaled mapping modes and the printer contexts of the print dialog: the isotropic
// adjustment, primitives, fonts and metrics through the scale, documents and pages.
#include "platform/commdlg.h"
#include "platform/core/mapping.h"
#include "tests/platform/fixture.h"

namespace {

using headless::DrawOp;

// Halves move away from zero whichever factor is negative: 7 / 2 = 3.5 gives 4 and -3.5 gives -4.
// 2480 * 254 / 3000 = 209.97 gives 210, the product of 30000 by itself must not be cut to 16 bits,
// and a divisor of 0 gives 0.
TEST(Mapping, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int a, b, c, want;
    } cases[] = {
        {7, 1, 2, 4}, {-7, 1, 2, -4}, {7, -1, 2, -4}, {5, 1, 3, 2}, {2480, 254, 3000, 210},
        {30000, 30000, 30000, 30000}, {1, 1, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(gdi::core::mul_div(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

// The smaller of the two scales is used for both axes. For a window of 700 by 400 in 2480 by 1000
// they are about 3.54 and 2.5, so the width becomes 700 * 2.5 = 1750. A zero extent leaves the
// viewport as it was.
TEST(Mapping, IsotropicShrinksTheAxisWithTheLargerScale) {
    struct Case {
        SIZE window, viewport, want;
    } cases[] = {
        {{100, 100}, {400, 200}, {200, 200}},   // x scale 4, y scale 2: x shrinks
        {{100, 100}, {200, 400}, {200, 200}},   // y shrinks
        {{100, 50}, {400, 200}, {400, 200}},    // equal already
        {{100, -100}, {400, 200}, {200, 200}},  // a window's sign does not count
        {{100, 100}, {-400, 200}, {-200, 200}}, // the viewport keeps its sign
        {{700, 400}, {2480, 1000}, {1750, 1000}},
        {{0, 100}, {400, 200}, {400, 200}},     // nothing to compare
    };
    for (const Case& c : cases) EXPECT_EQ(gdi::core::isotropic_viewport(c.window, c.viewport), c.want);
}

class PrintTest : public fixture::WindowTest {
protected:
    // A printer context with one page started.
    gdi::HDC printer(uint16_t copies = 1) {
        // Returning true stands for accepting the dialog. The number of copies is captured by
        // value, so the script does not depend on this function's parameter.
        headless::script_print_dialog([copies](headless::PrintChoice& c) {
            c.copies = copies;
            return true;
        });
        commdlg::PRINTDLG pd;
        pd.hwndOwner = hwnd;
        // PD_RETURNDC asks for a context in hDC. It arrives with no document open, so the caller
        // goes on with start_doc and start_page, and finishes with delete_dc.
        pd.Flags = commdlg::PD_RETURNDC | commdlg::PD_NOPAGENUMS;
        EXPECT_TRUE(commdlg::print_dlg(&pd));
        EXPECT_EQ(pd.nCopies, copies);
        return pd.hDC;
    }
    // at() throws for a job or page that was not recorded, so a missing one fails the test instead
    // of being read out of range.
    const std::vector<DrawOp>& page(size_t job = 0, size_t n = 0) { return headless::print_jobs().at(job).pages.at(n); }
};

TEST_F(PrintTest, CancelledDialogGivesNoContext) {
    commdlg::PRINTDLG pd;
    pd.hwndOwner = hwnd;
    pd.Flags = commdlg::PD_RETURNDC;
    // The failure leaves hDC null and no context open, so there is nothing to delete, but the
    // dialog is still recorded with its owner.
    EXPECT_FALSE(commdlg::print_dlg(&pd)); // unscripted: Cancel
    EXPECT_EQ(pd.hDC, nullptr);
    ASSERT_EQ(headless::print_dialogs().size(), 1u);
    EXPECT_EQ(headless::print_dialogs()[0].owner, hwnd);
    EXPECT_EQ(headless::open_printer_contexts(), 0);
}

TEST_F(PrintTest, DocumentOfPagesIsRecordedAndTheContextDeleted) {
    gdi::HDC dc = printer(2);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(gdi::get_device_caps(dc, gdi::PHYSICALWIDTH), headless::kPrinterWidth);
    EXPECT_EQ(gdi::get_device_caps(dc, gdi::LOGPIXELSY), headless::kPrinterDpi);
    // A page can start only inside a document, so the order is start_doc, start_page, drawing,
    // end_page, end_doc.
    EXPECT_FALSE(gdi::start_page(dc)); // no document yet
    gdi::DOCINFO info{"Job"};
    ASSERT_TRUE(gdi::start_doc(dc, &info));
    // Nothing is recorded for this text, which is why each page below holds exactly one operation.
    gdi::text_out(dc, 0, 0, "lost", 4); // outside a page
    for (const char* text : {"one", "two"}) {
        ASSERT_TRUE(gdi::start_page(dc));
        // Without this the box behind the text would be a second operation on the page.
        gdi::set_bk_mode(dc, gdi::TRANSPARENT);
        gdi::text_out(dc, 10, 20, text, 3);
        ASSERT_TRUE(gdi::end_page(dc));
    }
    ASSERT_TRUE(gdi::end_doc(dc));
    // Ending the document does not give up the context; that takes delete_dc.
    EXPECT_EQ(headless::open_printer_contexts(), 1);
    EXPECT_TRUE(gdi::delete_dc(dc));
    EXPECT_EQ(headless::open_printer_contexts(), 0);

    ASSERT_EQ(headless::print_jobs().size(), 1u);
    const headless::PrintJob& job = headless::print_jobs()[0];
    EXPECT_EQ(job.name, "Job");
    EXPECT_TRUE(job.ended);
    EXPECT_TRUE(job.context_deleted);
    ASSERT_EQ(job.pages.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(job.pages[i].size(), 1u);
        EXPECT_EQ(job.pages[i][0].text, i == 0 ? "one" : "two");
    }
    // A window's context is no printer.
    gdi::HDC window = gdi::get_dc(hwnd);
    // A context from get_dc is refused here and has to go back through release_dc.
    EXPECT_FALSE(gdi::delete_dc(window));
    EXPECT_FALSE(gdi::start_doc(window, &info));
    gdi::release_dc(hwnd, window);
}

TEST_F(PrintTest, IsotropicMappingScalesPrimitivesFontsAndMetrics) {
    gdi::HDC dc = printer();
    gdi::DOCINFO info{"Scaled"};
    gdi::start_doc(dc, &info);
    gdi::start_page(dc);
    EXPECT_EQ(gdi::set_map_mode(dc, gdi::MM_ISOTROPIC), gdi::MM_TEXT);
    gdi::set_window_ext(dc, 100, 100);
    gdi::set_viewport_ext(dc, 400, 1000); // y shrinks to 400: a scale of 4
    EXPECT_EQ(gdi::get_viewport_ext(dc), (SIZE{400, 400}));
    // The origin is in device pixels and is not scaled. A logical x of 10 becomes 10 * 4 + 50 =
    // 90, and a y of 5 becomes 5 * 4 + 60 = 80.
    gdi::set_viewport_org(dc, 50, 60);

    gdi::HPEN pen = gdi::create_pen(gdi::PS_SOLID, 1, 0);
    gdi::select_object(dc, pen);
    gdi::move_to(dc, 0, 0);
    gdi::line_to(dc, 10, 5);
    // Scaled by 4 and moved, the left and right become 54 and 62, the top and bottom 68 and 76.
    RECT r{1, 2, 3, 4};
    gdi::fill_rect(dc, &r, static_cast<gdi::HBRUSH>(gdi::get_stock_object(gdi::BLACK_BRUSH)));
    LOGFONT lf;
    // In logical units: the printer gets a font of -10 * 4 = -40.
    lf.lfHeight = -10;
    gdi::HFONT font = gdi::create_font_indirect(&lf);
    gdi::select_object(dc, font);
    gdi::set_bk_mode(dc, gdi::TRANSPARENT);
    // Only the position and the font are scaled, not the string: (5, 5) lands at (70, 80).
    gdi::text_out(dc, 5, 5, "abc", 3);
    // The recorder's 40-pixel font is 20 pixels a character: 5 logical units.
    EXPECT_EQ(gdi::get_text_extent(dc, "abc", 3), (SIZE{15, 10}));
    gdi::TEXTMETRIC tm;
    gdi::get_text_metrics(dc, &tm);
    // Metrics come back in logical units, so the 40 pixel font measures 10.
    EXPECT_EQ(tm.tmHeight, 10);
    EXPECT_EQ(tm.tmAscent, 8);

    // Back to the text mode: one unit per pixel again.
    gdi::set_map_mode(dc, gdi::MM_TEXT);
    // The origin is set back separately, so that the last text lands at exactly (5, 5).
    gdi::set_viewport_org(dc, 0, 0);
    // The same font is still selected and its height follows the mapping in force when text is
    // drawn: -40 before, -10 now.
    gdi::text_out(dc, 5, 5, "d", 1);
    gdi::end_page(dc);
    gdi::end_doc(dc);
    // Stock objects replace the font and the pen first, so neither is in use when it is deleted.
    gdi::select_object(dc, gdi::get_stock_object(gdi::SYSTEM_FONT));
    gdi::select_object(dc, gdi::get_stock_object(gdi::BLACK_PEN));
    gdi::delete_object(font);
    gdi::delete_object(pen);
    gdi::delete_dc(dc);

    // The recorded job outlives its context, so the page can be read after delete_dc.
    const auto& ops = page();
    // The line, the fill and the two texts. Transparent mode stays in force across the change of
    // mapping, so neither text adds a fill.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].points, (std::vector<POINT>{{50, 60}, {90, 80}}));
    EXPECT_EQ(ops[1].rect, (RECT{54, 68, 62, 76}));
    EXPECT_EQ(ops[2].x, 70);
    EXPECT_EQ(ops[2].y, 80);
    EXPECT_EQ(ops[2].font.lfHeight, -40);
    EXPECT_EQ(ops[3].x, 5);
    EXPECT_EQ(ops[3].font.lfHeight, -10);
}

TEST_F(PrintTest, ResetDeletesContextsLeftOpen) {
    gdi::HDC dc = printer();
    gdi::DOCINFO info{"Left open"};
    // The document is neither ended nor its context deleted, which leaves both for reset to clear.
    gdi::start_doc(dc, &info);
    EXPECT_EQ(headless::open_printer_contexts(), 1);
    headless::reset();
    EXPECT_EQ(headless::open_printer_contexts(), 0);
    // The recorded jobs go too, so a test has to read them before it resets.
    EXPECT_TRUE(headless::print_jobs().empty());
}

} // namespace
