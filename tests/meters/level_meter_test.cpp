// The RMS and peak level meter pages: layout, legends, drawing of accepted records, error display.
#include "meter_window.h"
#include "records.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using headless::DrawOp;
using Texts = std::vector<std::string>;

class Meter : public MeterWindow {
  protected:
    // Sizes the window so that its client area is cx x cy.
    void client(int16_t cx, int16_t cy) {
        const RECT w = user::get_window_rect(hWnd), c = user::get_client_rect(hWnd);
        user::move_window(hWnd, w.left, w.top, int16_t(cx + (w.right - w.left) - c.right),
                          int16_t(cy + (w.bottom - w.top) - c.bottom), true);
        ASSERT_EQ(user::get_client_rect(hWnd), (RECT{0, 0, cx, cy}));
    }
    void rms(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes)
            rms_receive_byte(hWnd, b, current_meter_params());
    }
    void peak(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes)
            peak_receive_byte(hWnd, b, current_meter_params());
    }
    bool drew(const std::string& text) const {
        const Texts t = texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    const DrawOp* text_op(const std::string& text) const {
        for (const DrawOp& op : headless::draw_ops(hWnd))
            if (op.kind == DrawOp::Text && op.text == text) return &op;
        return nullptr;
    }
};

const Texts kRmsLegends = {"dB ", "RMS", "PEAK", "PEAK", "RMS", "LEFT", "RIGHT"};
const Texts kLabels = {"-80", "-70", "-60", "-50", "-40", "-30", "-20", "-10", "0"};

TEST_F(Meter, RmsPage) {
    client(800, 400);
    Paint_LevelRMS(hWnd);
    // Default font of the recorder: 16 pixels high, 8 wide.
    EXPECT_EQ(meter_display.texthight, 16);
    EXPECT_EQ(meter_display.level_bars, (RECT{300, -368, 556, -48}));
    EXPECT_EQ(meter_display.barbr, 32);
    EXPECT_EQ(meter_display.bars[1], (RECT{380, -368, 412, -48}));
    Texts want = kLabels;
    want.insert(want.end(), kRmsLegends.begin(), kRmsLegends.end());
    EXPECT_EQ(texts(), want);
    // The four frames: shadow left and top, white right and bottom.
    const std::vector<DrawOp> lines = ops(DrawOp::Line);
    int shadow = 0, white = 0;
    for (const DrawOp& l : lines) {
        if (l.pen == gdi::get_sys_color(COLOR_BTNSHADOW) && l.pen != RGB(0, 0, 0)) ++shadow;
        if (l.pen == RGB(255, 255, 255)) ++white;
    }
    EXPECT_EQ(shadow, 8);
    EXPECT_EQ(white, 8);
    // No bars until a record arrives.
    EXPECT_TRUE(ops(DrawOp::Rectangle).empty());
}

TEST_F(Meter, RmsRecordDrawsValuesAndBars) {
    client(800, 400);
    Paint_LevelRMS(hWnd);
    headless::clear_draw_ops(hWnd);
    program.WatchdogCT = 77;
    rms(record({0, 0, 100, 520, 0, 0}));
    EXPECT_EQ(program.WatchdogCT, 0);
    // RMS left, RMS right, peak left hold, peak right hold (this record's peaks are at 0 dB).
    EXPECT_EQ(texts(), (Texts{"0.0", "-10.0", "0.0", "0.0"}));
    // Four bars of two or three fills, two markers.
    EXPECT_EQ(ops(DrawOp::Polygon).size(), 2u);
    EXPECT_GE(ops(DrawOp::Rectangle).size(), 8u);
}

TEST_F(Meter, FreshMeterHoldsTheFirstRecordsLevels) {
    // A signal at -10 / -20 dB: no 0 dB hold left over from the start.
    client(800, 400);
    Paint_LevelRMS(hWnd);
    headless::clear_draw_ops(hWnd);
    rms(record({400, 800, 520, 920, 0, 0}));
    EXPECT_EQ(texts(), (Texts{"-10.0", "-20.0", "-10.0", "-20.0"}));
}

TEST_F(Meter, RejectedRecordDrawsNothing) {
    client(800, 400);
    Paint_LevelRMS(hWnd);
    headless::clear_draw_ops(hWnd);
    program.WatchdogCT = 77;
    std::vector<uint8_t> bad = record({0, 0, 100, 520, 0, 0});
    bad.back() ^= 1;
    rms(bad);
    EXPECT_EQ(program.WatchdogCT, 77);
    EXPECT_TRUE(headless::draw_ops(hWnd).empty());
}

TEST_F(Meter, RmsWordTexts) {
    client(800, 400);
    Paint_LevelRMS(hWnd);
    struct Case {
        uint16_t word;
        const char* want;
    } cases[] = {{100, "0.0"}, {120, "0.0"}, {520, "-10.0"}, {65535, "UFL"}};
    for (const Case& c : cases) {
        headless::clear_draw_ops(hWnd);
        rms(record({0, 0, c.word, c.word, 0, 0}));
        ASSERT_EQ(texts().size(), 4u);
        EXPECT_EQ(texts()[0], c.want) << c.word;
        EXPECT_EQ(texts()[1], c.want) << c.word;
    }
}

TEST_F(Meter, OverloadShownForHoldCycles) {
    client(800, 400);
    Paint_LevelRMS(hWnd);
    settings.HoldCycles = 40;
    rms(record({400, 400, 0, 0, 2, 0}));
    for (int i = 1; i <= 40; ++i) {
        headless::clear_draw_ops(hWnd);
        rms(record({400, 400, 0, 0, 0, 0}));
        ASSERT_EQ(texts().size(), 4u);
        EXPECT_EQ(texts()[2] == "OVR", i < 40) << i;
        EXPECT_NE(texts()[3], "OVR");
    }
}

TEST_F(Meter, NoLockErrorFromTheSixthRecord) {
    client(800, 400);
    Paint_LevelRMS(hWnd);
    for (int i = 1; i <= 6; ++i) {
        headless::clear_draw_ops(hWnd);
        rms(record({400, 400, 520, 520, 0, 0}, 7));
        EXPECT_EQ(drew("<<< No Lock Error >>>"), i == 6) << i;
    }
    EXPECT_EQ(texts(), (Texts{"<<< No Lock Error >>>"}));
    // Empty bars (black from a quarter text height above down to the bottom), no markers.
    EXPECT_TRUE(ops(DrawOp::Polygon).empty());
    const std::vector<DrawOp> rects = ops(DrawOp::Rectangle);
    ASSERT_EQ(rects.size(), 8u);
    for (size_t i = 1; i < rects.size(); i += 2)
        EXPECT_EQ(rects[i].color, RGB(0, 0, 0));
    // The text box spans the meter area, one text line high.
    const DrawOp* t = text_op("<<< No Lock Error >>>");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rect.left, 300);
    EXPECT_EQ(t->rect.right, 556);
    EXPECT_EQ(t->rect.bottom - t->rect.top, 16);
}

TEST_F(Meter, ReceiveErrorText) {
    client(800, 400);
    Paint_LevelRMS(hWnd);
    for (int i = 0; i < 6; ++i)
        rms(record({}, 5));
    headless::clear_draw_ops(hWnd);
    rms(record({}, 3));
    EXPECT_EQ(texts(), (Texts{"<<< Receive Error >>>"}));
}

TEST_F(Meter, IgnoredErrorsShowTheLevels) {
    client(800, 400);
    Paint_LevelRMS(hWnd);
    settings.IgnErr = 1;
    for (int i = 0; i < 6; ++i) {
        headless::clear_draw_ops(hWnd);
        rms(record({400, 400, 520, 520, 0, 0}, 7));
    }
    EXPECT_FALSE(drew("<<< No Lock Error >>>"));
    EXPECT_EQ(texts().size(), 4u);
    EXPECT_EQ(ops(DrawOp::Polygon).size(), 2u);
}

TEST_F(Meter, TooSmallWindows) {
    // 311 is one pixel narrower than the scale and four value widths; 127 is lower than 8 texts.
    struct Case {
        int16_t cx, cy;
        bool labels;
    } cases[] = {{311, 400, true}, {800, 127, true}, {135, 400, false}};
    for (const Case& c : cases) {
        client(c.cx, c.cy);
        Paint_LevelRMS(hWnd);
        EXPECT_EQ(meter_display.noxleg, 1);
        EXPECT_EQ(texts().empty(), !c.labels) << c.cx << "x" << c.cy;
        if (c.labels) {
            EXPECT_EQ(texts().back(), "0") << "scale labels only";
        }
        headless::clear_draw_ops(hWnd);
        for (int i = 0; i < 6; ++i)
            rms(record({400, 400, 520, 520, 0, 0}, 7));
        // Bars and markers, but no value or error texts.
        EXPECT_TRUE(texts().empty()) << c.cx << "x" << c.cy;
        EXPECT_FALSE(ops(DrawOp::Rectangle).empty());
        headless::clear_draw_ops(hWnd);
    }
    // Without labels the bars start 2 spacebr from the left edge.
    EXPECT_EQ(meter_display.level_bars.left, 8);
}

TEST_F(Meter, PeakPage) {
    client(800, 400);
    Paint_LevelPeak24(hWnd);
    EXPECT_EQ(meter_display.level_bars, (RECT{364, -368, 492, -32}));
    EXPECT_EQ(meter_display.barbr, 32);
    Texts want = kLabels;
    want.insert(want.end(), {"dB ", "LEFT", "RIGHT"});
    EXPECT_EQ(texts(), want);
    headless::clear_draw_ops(hWnd);
    peak(record({400, 800, 0, 0, 0, 5}));
    EXPECT_EQ(texts(), (Texts{"-10.0", "OVR"})); // the first record sets the holds; the right overload
    EXPECT_EQ(ops(DrawOp::Polygon).size(), 2u);
}

TEST_F(Meter, PeakErrorDisplay) {
    client(800, 400);
    Paint_LevelPeak24(hWnd);
    for (int i = 0; i < 6; ++i)
        peak(record({400, 800, 0, 0, 0, 0}, 7));
    headless::clear_draw_ops(hWnd);
    peak(record({400, 800, 0, 0, 0, 0}, 7));
    EXPECT_EQ(texts(), (Texts{"<<< No Lock Error >>>"}));
    EXPECT_TRUE(ops(DrawOp::Polygon).empty());
    // The hold counters ran on: after the error clears, the markers show the next records.
    for (int i = 0; i < 6; ++i)
        peak(record({400, 800, 0, 0, 0, 0}));
    headless::clear_draw_ops(hWnd);
    peak(record({400, 800, 0, 0, 0, 0}));
    EXPECT_EQ(texts(), (Texts{"-10.0", "-20.0"}));
    EXPECT_EQ(ops(DrawOp::Polygon).size(), 2u);
}

TEST_F(Meter, PeakTooNarrow) {
    // Scale 56 plus two value widths 128: 183 is one pixel short.
    client(183, 400);
    Paint_LevelPeak24(hWnd);
    EXPECT_EQ(meter_display.noxleg, 1);
    EXPECT_EQ(texts(), kLabels);
    headless::clear_draw_ops(hWnd);
    peak(record({400, 800, 0, 0, 0, 0}));
    EXPECT_TRUE(texts().empty());
}

TEST_F(Meter, DemoTicksDraw) {
    client(800, 400);
    Paint_LevelRMS(hWnd);
    headless::clear_draw_ops(hWnd);
    Demo_LevelRMS(hWnd);
    EXPECT_EQ(texts().size(), 4u);
    EXPECT_EQ(rmsdemocycle, 1);
    Paint_LevelPeak24(hWnd);
    headless::clear_draw_ops(hWnd);
    Demo_LevelPeak24(hWnd);
    EXPECT_EQ(texts().size(), 2u);
    EXPECT_EQ(peakdemocycle, 1);
}

} // namespace
