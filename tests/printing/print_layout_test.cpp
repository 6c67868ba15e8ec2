// The arithmetic of printing: page geometry, the printer font's height, the hardcopy's mapping,
// text rows and the margins as Page Setup shows and reads them.
#include "document/print_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintLayout, MarginsAsTypedAreWholeMillimetresWithinLimits) {
    struct Case {
        const char* text;
        int16_t mm;
    } cases[] = {
        {"1", 10},   {"1.0", 10}, {"0.3", 5},   {"25", 200}, {"20", 200}, {"0.5", 5}, {"2.3", 23},
        {"1.05", 10}, {"1.29", 12}, {"abc", 5}, {"", 5},     {"-3", 5},   {"1e300", 200}, {"nan", 5},
        {" 1.5cm", 15},
    };
    for (const Case& c : cases) EXPECT_EQ(Margin_Value(c.text), c.mm) << '"' << c.text << '"';
}

TEST(PrintLayout, MarginsShowInCentimetresWithOneDecimal) {
    struct Case {
        int16_t mm;
        const char* text;
    } cases[] = {{10, "1.0"}, {5, "0.5"}, {200, "20.0"}, {23, "2.3"}, {0, "0.0"}};
    for (const Case& c : cases) EXPECT_EQ(Margin_Text(c.mm), c.text);
    // What is shown reads back as it was stored.
    for (int16_t mm = kMarginMin; mm <= kMarginMax; ++mm) EXPECT_EQ(Margin_Value(Margin_Text(mm).c_str()), mm);
}

TEST(PrintLayout, PageInMillimetresAndTheMarginsOrigin) {
    const int16_t margins[4] = {10, 20, 10, 10};
    struct Case {
        int Pw, Ph, dpi;
        int16_t Wmm, Hmm;
        POINT origin;
    } cases[] = {
        {2480, 3508, 300, 210, 297, {118, 236}},   // A4 at 300 dpi
        {9921, 14031, 1200, 210, 297, {472, 945}}, // A4 at 1200 dpi
        {2550, 3300, 300, 216, 279, {118, 237}},   // Letter
    };
    for (const Case& c : cases) {
        const PrintPage p = Print_Page(c.Pw, c.Ph, c.dpi, c.dpi, margins);
        EXPECT_EQ(p.Wmm, c.Wmm) << c.Pw;
        EXPECT_EQ(p.Hmm, c.Hmm) << c.Ph;
        EXPECT_EQ(p.origin, c.origin) << c.Pw;
    }
}

TEST(PrintLayout, PrinterFontHeightIsScaledFrom119PixelsPerInch) {
    struct Case {
        int16_t height;
        int dpi;
        int16_t want;
    } cases[] = {{-16, 300, -40}, {-40, 300, -101}, {-13, 1200, -131}, {20, 600, 101}, {0, 600, 0}};
    for (const Case& c : cases) EXPECT_EQ(Print_FontHeight(c.height, c.dpi), c.want) << c.height << " at " << c.dpi;
}

// The screen page's edges land on the margins: its left edge at the left margin, its right edge
// at the right margin (within the rounding of one scale step), its top two lines below the top
// margin, its bottom at Vy.
TEST(PrintLayout, HardcopyMapsTheScreenPageBetweenTheMargins) {
    struct Case {
        RECT screen;
        int16_t margins[4];
        int16_t L;
    } cases[] = {
        {{120, 92, 880, 492}, {10, 10, 10, 10}, 16},
        {{0, 0, 760, 400}, {25, 15, 5, 10}, 101},
        {{-40, -8, 720, 392}, {10, 10, 10, 10}, 16}, // scrolled: the page starts left of the window
    };
    for (const Case& c : cases) {
        const PrintPage page = Print_Page(2480, 3508, 300, 300, c.margins);
        const HardcopyMapping m = Hardcopy_Mapping(page, c.screen, c.L);
        ASSERT_TRUE(m.fits);
        const int pw = c.screen.right - c.screen.left;
        // The isotropic scale is the vertical one.
        const double s = double(m.Vy) / m.window.cy;
        EXPECT_LT(s, double(m.viewport.cx) / m.window.cx);
        const int16_t vx = int16_t(s * pw + 0.5);
        const int16_t ox = Hardcopy_OriginX(page, c.screen, vx);
        const double left = ox + c.screen.left * double(vx) / pw, right = ox + c.screen.right * double(vx) / pw;
        const double want_right = page.Pw - page.Pw * double(c.margins[MARGIN_RIGHT]) / page.Wmm;
        EXPECT_NEAR(left, page.origin.x, 1.0);
        EXPECT_NEAR(right, want_right, 0.01 * page.Pw) << "right edge";
        EXPECT_NEAR(m.origin_y + c.screen.top * s, page.origin.y + 2 * c.L, 0.01 * page.Ph) << "top edge";
        EXPECT_NEAR(m.origin_y + c.screen.bottom * s, m.Vy, 2.0) << "bottom edge";
    }
}

TEST(PrintLayout, HardcopyWithoutRoomOrPageDrawsNoPicture) {
    const int16_t wide[4] = {110, 10, 100, 10}; // nothing left of 210 mm
    const int16_t normal[4] = {10, 10, 10, 10};
    EXPECT_FALSE(Hardcopy_Mapping(Print_Page(2480, 3508, 300, 300, wide), {0, 0, 760, 400}, 16).fits);
    EXPECT_FALSE(Hardcopy_Mapping(Print_Page(2480, 3508, 300, 300, normal), {0, 0, 0, 0}, 16).fits);
}

TEST(PrintLayout, TextRowsSplitAtLineFeeds) {
    struct Case {
        const char* text;
        std::vector<std::string> rows;
    } cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"one\r\ntwo\r\nthree", {"one", "two", "three"}},
        {"one\r\n", {"one", ""}},
        {"one\ntwo", {"one", "two"}}, // a bare line feed loses no character
        {"a\r\r\nb", {"a\r", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Print_Rows(c.text, 256), c.rows) << c.text;
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(Print_Rows(unterminated, 3), (std::vector<std::string>{"abc"}));
}

} // namespace
