// The QPainter target keeps GDI's pixel rules: fills exclude right and bottom, outlines lie on the
// outer pixels, lines leave out their end point, text sits in its cell.
#include "platform/qt/qt_draw_target.h"
#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_solid_fills.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Draws on small images in memory through the qtp targets and judges the result by reading the
// pixels back. The DrawTarget tests share a white 24 x 24 image and check bounding boxes and
// counts of exact colours against GDI's edge rules. The DrawTargetBoxes tests start from two equal
// speckled images, draw one in a plain reference way and the other through the call under test,
// and demand equal pixels. There a SolidFills object goes with the target, and TouchedTarget
// collects the areas reported as drawn, so that a repeated drawing can be required to report
// nothing.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

// Holds the image and a target that draws on it without a SolidFills record. Tests with several
// parts fill the image white again between them, because inked and count look at the whole image.
class DrawTarget : public testing::Test {
protected:
    QImage image{24, 24, QImage::Format_RGB32};
    // Keeps the address of image, so image has to be declared before it and must stay the same
    // object; tests repaint it in place.
    qtp::ImageTarget target{&image};
    void SetUp() override { image.fill(Qt::white); }

    // Converts because the layouts differ: COLORREF has red in its low byte, QRgb has blue there.
    COLORREF at(int x, int y) const {
        QRgb p = image.pixel(x, y);
        return RGB(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
    }
    // The bounding box of the pixels that are not white, as left, top, right, bottom (exclusive).
    RECT inked() const {
        // 99 lies beyond the 24 pixels of the image, so the first inked pixel replaces it; -1
        // remains only if there is none.
        int l = 99, t = 99, r = -1, b = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (at(x, y) != kWhite) {
                    // The + 1 makes right and bottom exclusive, in line with the RECTs given to
                    // the fills.
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
                }
        // An all-white image gives the zero RECT, which the tests use for "drew nothing".
        return r < 0 ? RECT{} : RECT{int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
    }
    // Counts exact matches only; blended pixels at the edge of a text are not included.
    int count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += at(x, y) == c;
        return n;
    }
};

TEST_F(DrawTarget, FillExcludesRightAndBottom) {
    target.fill_rect({2, 3, 6, 8}, kRed);
    EXPECT_EQ(inked(), (RECT{2, 3, 6, 8}));
    EXPECT_EQ(count(kRed), 4 * 5);
    target.fill_rect({10, 10, 10, 15}, kBlack); // empty
    target.fill_rect({15, 15, 12, 18}, kBlack); // inverted
    EXPECT_EQ(count(kBlack), 0);
}

TEST_F(DrawTarget, LinesLeaveOutTheirEndPoint) {
    struct Case {
        POINT from, to;
        RECT want;
        int pixels;
    };
    // The start is drawn and the end is not, so direction matters: from x = 8 to x = 1 the pixels
    // are 8 down to 2, which gives left 2, right 9 and 7 pixels.
    const Case cases[] = {
        {{1, 1}, {8, 1}, {1, 1, 8, 2}, 7},     // right
        {{8, 2}, {1, 2}, {2, 2, 9, 3}, 7},     // left
        {{3, 4}, {3, 10}, {3, 4, 4, 10}, 6},   // down
        {{3, 10}, {3, 4}, {3, 5, 4, 11}, 6},   // up
        {{1, 1}, {9, 9}, {1, 1, 9, 9}, 8},     // diagonal
        {{5, 5}, {5, 5}, {}, 0},               // a point draws nothing
    };
    for (const Case& c : cases) {
        image.fill(Qt::white);
        target.line(c.from, c.to, {gdi::PS_SOLID, 1, kBlack});
        EXPECT_EQ(inked(), c.want) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        EXPECT_EQ(count(kBlack), c.pixels);
        // Holds for the single point as well, whose start is also its end.
        EXPECT_EQ(at(c.to.x, c.to.y), kWhite);
    }
    image.fill(Qt::white);
    // A null pen draws nothing, even with a colour given.
    target.line({1, 1}, {20, 1}, {gdi::PS_NULL, 1, kBlack});
    EXPECT_EQ(count(kBlack), 0);
}

TEST_F(DrawTarget, RectangleOutlineInsideFilledWithBrush) {
    target.rectangle({2, 2, 10, 8}, {gdi::PS_SOLID, 1, kBlack}, {false, kRed});
    EXPECT_EQ(inked(), (RECT{2, 2, 10, 8}));
    for (int x = 2; x < 10; ++x) {
        EXPECT_EQ(at(x, 2), kBlack);
        EXPECT_EQ(at(x, 7), kBlack);
    }
    for (int y = 2; y < 8; ++y) {
        EXPECT_EQ(at(2, y), kBlack);
        EXPECT_EQ(at(9, y), kBlack);
    }
    // The rectangle is 8 x 6 pixels with its outline inside, which leaves 6 x 4 for the brush.
    EXPECT_EQ(count(kRed), 6 * 4);

    image.fill(Qt::white);
    target.rectangle({2, 2, 10, 8}, {gdi::PS_SOLID, 1, kBlack}, {true, 0});
    // The two rows have 8 pixels each; the two sides add 4 each, since their corners are already
    // counted in the rows.
    EXPECT_EQ(count(kBlack), 2 * 8 + 2 * 4);
    EXPECT_EQ(at(5, 5), kWhite);

    image.fill(Qt::white);
    // With a null pen the brush also takes the place of the outline, so all 8 x 6 pixels are red.
    target.rectangle({2, 2, 10, 8}, {gdi::PS_NULL, 1, 0}, {false, kRed});
    EXPECT_EQ(inked(), (RECT{2, 2, 10, 8}));
    EXPECT_EQ(count(kRed), 8 * 6);
}

TEST_F(DrawTarget, PolygonFillsAndOutlinesTheCorners) {
    const POINT square[] = {{2, 2}, {10, 2}, {10, 9}, {2, 9}};
    target.polygon(square, 4, {gdi::PS_SOLID, 1, kBlack}, {false, kRed});
    // The corner points themselves are drawn, so the box ends at 11 and 10. A rectangle with the
    // same numbers would leave out column 10 and row 9.
    EXPECT_EQ(inked(), (RECT{2, 2, 11, 10}));
    EXPECT_EQ(at(10, 9), kBlack);
    EXPECT_EQ(at(5, 5), kRed);
}

TEST_F(DrawTarget, TextSitsInItsCellAndMatchesItsExtent) {
    LOGFONT lf;
    // A negative height is the size of the characters, not of the cell, so the cell height has to
    // come from metrics.
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    gdi::TEXTMETRIC tm = target.metrics(lf);
    SIZE size = target.extent(lf, "Hg", 2);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(size.cy, tm.tmHeight);
    EXPECT_GT(size.cx, 0);
    // The point given is the top left corner of the cell, not the baseline.
    target.text(3, 4, "Hg", 2, lf, kBlack, nullptr);
    RECT r = inked();
    EXPECT_GE(r.left, 3);
    EXPECT_GE(r.top, 4);
    // One pixel more than the extent is allowed on the right; the bottom is held to the cell
    // exactly.
    EXPECT_LE(r.right, 3 + size.cx + 1);
    EXPECT_LE(r.bottom, 4 + size.cy);
    // The H stands on the baseline: its bottom row is the last row of the ascent.
    EXPECT_NE(at(r.left, 4 + tm.tmAscent - 1), kWhite);

    image.fill(Qt::white);
    // The text starts at x = 3, so this clip leaves it two columns.
    RECT clip{0, 0, 5, 24};
    target.text(3, 4, "HHHH", 4, lf, kBlack, &clip);
    EXPECT_LE(inked().right, 5);
}

// A fill leaves out what already holds its colour: the pixels are those of a plain fill whatever
// lay there before.
TEST_F(DrawTarget, FillsOverTheirOwnColourGiveThePixelsOfAPlainFill) {
    target.fill_rect({2, 2, 20, 20}, kRed);
    // The whole area holds the colour already, so this fill may leave out everything and must
    // still give the same picture.
    target.fill_rect({2, 2, 20, 20}, kRed);
    EXPECT_EQ(inked(), (RECT{2, 2, 20, 20}));
    EXPECT_EQ(count(kRed), 18 * 18);

    image.setPixel(5, 5, qRgb(255, 255, 255)); // a single pixel in a corner of what differs
    // (19, 19) is the last pixel inside the exclusive bounds of 20. Together with (5, 5) it spans
    // the area that differs, so a box found one pixel too small would leave one of them.
    image.setPixel(19, 19, qRgb(0, 0, 0));
    target.fill_rect({2, 2, 20, 20}, kRed);
    EXPECT_EQ(count(kRed), 18 * 18);

    LOGFONT lf;
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    target.text(4, 4, "Wg", 2, lf, kBlack, nullptr);
    // Makes sure that there is something to remove, or the check after the fill would prove
    // nothing.
    ASSERT_GT(count(kBlack), 0);
    target.fill_rect({2, 2, 20, 20}, kRed);
    EXPECT_EQ(count(kBlack), 0);

    const POINT tri[] = {{6, 6}, {16, 6}, {11, 16}};
    target.polygon(tri, 3, {gdi::PS_SOLID, 1, kBlack}, {false, kBlack});
    // With a null pen the rectangle is a plain fill, here over an area that is partly red and
    // partly black.
    target.rectangle({2, 2, 20, 20}, {gdi::PS_NULL, 1, 0}, {false, kRed});
    EXPECT_EQ(count(kRed), 18 * 18);
    target.fill_rect({-5, -5, 40, 3}, kWhite); // reaches outside the image
    // The white fill ends before row 3 and takes row 2 from the red square, so 17 of its 18 rows
    // remain.
    EXPECT_EQ(count(kRed), 18 * 17);
}

// What fills left in the image is forgotten where anything else draws or writes: a fill over it
// gives the pixels of a plain fill.
TEST_F(DrawTarget, WhatFillsLeftIsForgottenWhereAnythingElseDraws) {
    qtp::SolidFills solid;
    // Draws on the same image as the fixture's target, but with a record of its fills. The other
    // target does not have this record.
    qtp::ImageTarget known(&image, &solid);
    known.fill_rect({0, 0, 24, 24}, kRed);
    // The record says red everywhere by now, so this fill has nothing to change. The steps below
    // each spoil part of the image and then ask for the same fill again.
    known.fill_rect({0, 0, 24, 24}, kRed);
    EXPECT_EQ(count(kRed), 24 * 24);

    // This write does not go through the target, so it must be noticed in some other way than by
    // the target's own primitives.
    image.setPixel(5, 5, qRgb(255, 255, 255)); // written elsewhere
    known.fill_rect({0, 0, 24, 24}, kRed);
    EXPECT_EQ(at(5, 5), kRed);
    target.fill_rect({10, 10, 14, 14}, kWhite); // by another target on the same image
    known.fill_rect({0, 0, 24, 24}, kRed);
    EXPECT_EQ(count(kRed), 24 * 24);

    LOGFONT lf;
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    known.text(4, 4, "Wg", 2, lf, kBlack, nullptr); // by another primitive
    ASSERT_GT(count(kBlack), 0);
    known.fill_rect({0, 0, 24, 24}, kRed);
    EXPECT_EQ(count(kBlack), 0);
    const POINT tri[] = {{6, 6}, {16, 6}, {11, 16}};
    known.polygon(tri, 3, {gdi::PS_SOLID, 1, kBlack}, {false, kBlack});
    known.line({2, 20}, {20, 3}, {gdi::PS_SOLID, 1, kBlack});
    known.fill_rect({0, 0, 24, 24}, kRed);
    EXPECT_EQ(count(kRed), 24 * 24);

    known.fill_rect({0, 0, 24, 12}, kWhite); // part of it in another colour, then all again
    known.rectangle({0, 0, 24, 24}, {gdi::PS_SOLID, 1, kBlack}, {false, kRed});
    EXPECT_EQ(count(kRed), 22 * 22);
    // 24 x 24 less the inside of 22 x 22 is 92 pixels of outline, or 4 x 23.
    EXPECT_EQ(count(kBlack), 4 * 23);
}

TEST(LogicalFont, HeightsFacesAndStyles) {
    LOGFONT lf;
    lf.lfHeight = -20;
    QFont f = qtp::font_from_logfont(lf, 96);
    EXPECT_EQ(f.pixelSize(), 20);
    // No face has been set in lf here, so this is the default family.
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("DejaVu Sans"));

    // A positive height is the cell: the largest pixel size whose line height fits.
    for (int cell : {8, 13, 16, 24, 40}) {
        lf.lfHeight = int16_t(cell);
        QFont c = qtp::font_from_logfont(lf, 96);
        EXPECT_LE(QFontMetrics(c).height(), cell) << cell;
        QFont bigger = c;
        bigger.setPixelSize(c.pixelSize() + 1);
        // One pixel size more no longer fits, which shows that the chosen size is the largest
        // possible and not just a small enough one.
        EXPECT_GT(QFontMetrics(bigger).height(), cell) << cell;
    }

    struct Face {
        const char* face;
        const char* family;
    };
    // An empty or unknown face gets the default family, while a family that is present keeps its
    // own name.
    const Face faces[] = {{"MS Sans Serif", "DejaVu Sans"}, {"System", "DejaVu Sans"}, {"", "DejaVu Sans"},
                          {"No Such Face", "DejaVu Sans"}, {"DejaVu Serif", "DejaVu Serif"}};
    for (const Face& face : faces) EXPECT_EQ(qtp::family_for_face(face.face), QString::fromLatin1(face.family));

    LOGFONT styled;
    styled.lfHeight = -12;
    styled.lfWeight = 700;
    styled.lfItalic = 1;
    styled.lfUnderline = 1;
    styled.lfStrikeOut = 1;
    QFont s = qtp::font_from_logfont(styled, 96);
    EXPECT_EQ(s.weight(), QFont::Bold);
    EXPECT_TRUE(s.italic());
    EXPECT_TRUE(s.underline());
    EXPECT_TRUE(s.strikeOut());

    // The way back keeps what a settings file stores.
    LOGFONT back;
    // The height comes back negative, as a character size, and the face as the family actually
    // used: styled named none, yet the result says "DejaVu Sans".
    qtp::logfont_from_font(s, 96, &back);
    EXPECT_EQ(back.lfHeight, -12);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfUnderline, 1);
    EXPECT_EQ(back.lfStrikeOut, 1);
    EXPECT_STREQ(back.lfFaceName, "DejaVu Sans");
}

} // namespace

namespace {

// The pixels a target changed, as its primitives report them.
class TouchedTarget : public qtp::ImageTarget {
public:
    using ImageTarget::ImageTarget;
    QRegion touched;

protected:
    void drew(const QRect& r) override {
        // The base is still called, so that the target does all it would do without the recording.
        ImageTarget::drew(r);
        touched += r;
    }
};

// An image of many colours, so that nothing drawn over it matches by chance.
QImage speckled(int w, int h) {
    // The products wrap at 256, as in 7 * 37 = 259, which gives a red of 3. Neighbours in a row
    // always differ in red, those in a column in green.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 37) & 255, (y * 59) & 255, ((x + y) * 11) & 255));
    return image;
}

} // namespace

TEST(DrawTargetBoxes, AnOpaqueTextBoxHasThePixelsOfItsFillAndTextAndIsLeftAloneWhenShown) {
    LOGFONT lf;
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    struct Case {
        RECT box;
        int16_t x, y;
        const char* text;
    } cases[] = {
        {{4, 4, 60, 22}, 10, 5, "-10.1"},  {{4, 4, 60, 22}, 1, 2, "Wgjq"},   // overhangs clipped
        {{50, 30, 90, 48}, 52, 31, "WWWW"}, {{-5, -3, 20, 12}, -2, -1, "Ag"}, // beyond the image
    };
    for (const Case& c : cases) {
        // Both copies start from the same pixels, so a difference afterwards can only come from
        // the drawing.
        QImage want = speckled(70, 40), got = want;
        qtp::ImageTarget plain(&want);
        plain.fill_rect(c.box, kWhite);
        // The reference clips the text to the box, as the call under test has to do by itself.
        plain.text(c.x, c.y, c.text, int(std::strlen(c.text)), lf, kBlack, &c.box);
        qtp::SolidFills solid;
        TouchedTarget boxed(&got, &solid);
        boxed.boxed_text(c.box, kWhite, nullptr, c.x, c.y, c.text, int(std::strlen(c.text)), lf, kBlack);
        EXPECT_EQ(got, want) << c.text;
        // Uniting the touched area with the box gives the box again only if nothing outside it was
        // touched.
        EXPECT_TRUE(QRegion(QRect(c.box.left, c.box.top, c.box.right - c.box.left, c.box.bottom - c.box.top))
                        .united(boxed.touched) == QRegion(QRect(c.box.left, c.box.top, c.box.right - c.box.left,
                                                                 c.box.bottom - c.box.top)))
            << c.text << ": drew outside its box";
        boxed.touched = QRegion();
        // The same box once more: it is on the image already, so neither a report nor a changed
        // pixel is allowed.
        boxed.boxed_text(c.box, kWhite, nullptr, c.x, c.y, c.text, int(std::strlen(c.text)), lf, kBlack);
        EXPECT_TRUE(boxed.touched.isEmpty()) << c.text << ": shown already";
        EXPECT_EQ(got, want) << c.text;
    }
}

// A transparent text has the pixels of a painter's text on the whole image, drawn once or again
// over itself (its edges darken as it is blended again); once drawing it changes nothing, nothing
// is reported.
TEST(DrawTargetBoxes, ATransparentTextHasThePixelsOfAPaintersTextEachTimeItIsDrawnAgain) {
    LOGFONT lf;
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    struct Case {
        int16_t x, y;
        const char* text;
        bool clipped;
    } cases[] = {
        {10, 5, "Subframe 1", false}, {2, 20, "Wgjq", true}, {-6, -4, "Ag", false}, {60, 30, "WWWW", false},
    };
    // Used for one case only: that text starts at (2, 20), so the clip cuts off its first two
    // columns and rows.
    const RECT clip{4, 22, 20, 30};
    for (const Case& c : cases) {
        QImage want = speckled(80, 40), got = want;
        qtp::SolidFills solid;
        TouchedTarget copied(&got, &solid);
        bool settled = false;
        // Each round blends the text over the last one until a round changes nothing. 300 is only
        // a bound, so that a text which never settles fails instead of looping on.
        for (int round = 0; round < 300 && !settled; ++round) {
            {
                // The painter lives in a block of its own because it has to finish with the image
                // before the images are compared.
                QPainter p(&want);
                qtp::PainterTarget painted(&p);
                painted.text(c.x, c.y, c.text, int(std::strlen(c.text)), lf, kBlack, c.clipped ? &clip : nullptr);
            }
            // Kept to tell whether this round still changes anything.
            const QImage before = got;
            copied.touched = QRegion();
            copied.text(c.x, c.y, c.text, int(std::strlen(c.text)), lf, kBlack, c.clipped ? &clip : nullptr);
            ASSERT_EQ(got, want) << c.text << ", drawn " << round + 1 << " times";
            settled = got == before;
            if (settled) {
                // Asked only of the round that left the image as it was; the earlier ones do
                // change pixels and may report them.
                EXPECT_TRUE(copied.touched.isEmpty()) << c.text << ": nothing changed";
            }
        }
        EXPECT_TRUE(settled) << c.text << ": still changing";
    }
}

TEST(DrawTargetBoxes, AnOutlinedRectangleInOnePassHasThePixelsOfItsFiveFills) {
    struct Case {
        RECT r;
        int width;
        bool null_brush;
    } cases[] = {
        {{3, 3, 30, 25}, 1, false}, {{3, 3, 30, 25}, 2, true},  {{3, 3, 30, 25}, 3, false},
        {{5, 5, 6, 20}, 1, false},  {{5, 5, 8, 9}, 2, false},   {{-4, 10, 12, 50}, 1, false},
        {{20, -3, 45, 8}, 2, true}, {{10, 10, 11, 11}, 1, true},
    };
    for (const Case& c : cases) {
        QImage want = speckled(40, 30), got = want;
        // The five fills: the inside, then the outline's four sides.
        qtp::ImageTarget fills(&want);
        const int l = c.r.left, t = c.r.top, w = c.r.right - l, h = c.r.bottom - t;
        // The outline is at most half the rectangle, rounded up so that a middle column or row is
        // covered. For the case 5, 5, 8, 9 with width 2, w = 3 and h = 4 give wx = 2 and wy = 2;
        // the inside then runs from 7 to 6 and is empty.
        const int wx = std::min(c.width, (w + 1) / 2), wy = std::min(c.width, (h + 1) / 2);
        // With a null brush the inside keeps its speckles, so a stray fill there would show up in
        // the comparison.
        if (!c.null_brush) fills.fill_rect({int16_t(l + wx), int16_t(t + wy), int16_t(l + w - wx), int16_t(t + h - wy)}, kRed);
        fills.fill_rect({int16_t(l), int16_t(t), int16_t(l + w), int16_t(t + wy)}, kBlack);
        fills.fill_rect({int16_t(l), int16_t(t + h - wy), int16_t(l + w), int16_t(t + h)}, kBlack);
        fills.fill_rect({int16_t(l), int16_t(t), int16_t(l + wx), int16_t(t + h)}, kBlack);
        fills.fill_rect({int16_t(l + w - wx), int16_t(t), int16_t(l + w), int16_t(t + h)}, kBlack);
        qtp::SolidFills solid;
        TouchedTarget one(&got, &solid);
        one.rectangle(c.r, {gdi::PS_SOLID, c.width, kBlack}, {c.null_brush, kRed});
        EXPECT_EQ(got, want) << l << "," << t << " width " << c.width;
        one.touched = QRegion();
        // The same rectangle again must find its pixels in place and report nothing.
        one.rectangle(c.r, {gdi::PS_SOLID, c.width, kBlack}, {c.null_brush, kRed});
        EXPECT_TRUE(one.touched.isEmpty()) << l << "," << t << ": drawn already";
        // Clamped because some cases begin outside the image: -4, 10 becomes 0, 10. The pixel
        // still lies on the outline, so the next drawing has to restore it even with a null brush.
        got.setPixel(std::clamp(l, 0, 39), std::clamp(t, 0, 29), qRgb(1, 2, 3)); // a corner, written elsewhere
        one.rectangle(c.r, {gdi::PS_SOLID, c.width, kBlack}, {c.null_brush, kRed});
        EXPECT_EQ(got, want) << l << "," << t << " after a pixel was written elsewhere";
    }
}
