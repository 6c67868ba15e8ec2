// The analyser's page on the test platform: the idle page, the graph's window, the lamps, the
// controls and their places, the buttons with their questions and the step bar.
#include "analyser/analyser.h"
#include "analyser/analyser_draw.h"
#include "analyser/analyser_layout.h"
#include "analyser/analyser_record.h"
#include "base/file_state.h"
#include "analyser_feed.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "base/settings.h"
#include "shell/shell.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Drives the analyser's page on the headless platform and checks what it drew, where its controls
// sit and which questions it asked. The fixture resets the global state, creates a window and
// starts the analyser. The tests then paint the page, call its control handler directly or feed it
// records, and compare the logged draw operations, texts and message boxes with the expected ones.
// The page keeps its state in globals such as analyser, andisp, analyser_controls and files, so
// the tests set fields there to reach a situation without playing it through. Answers to message
// boxes have to be queued before the click that opens them.
constexpr COLORREF kGray = RGB(100, 100, 100), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);
constexpr COLORREF kPurple = RGB(180, 0, 150);

// Hands all messages to the default procedure, so nothing sent to this window reaches the
// analyser. That is why the tests call Paint_Analyser and Ctl_Analyser themselves.
LRESULT page_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return user::def_window_proc(h, m, w, l); }

class AnalyserPage : public testing::Test {
protected:
    void SetUp() override {
        // Comes first because the analyser's state is global and would otherwise carry over from
        // the test before.
        reset_system_state();
        user::WindowClass wc{"AnPage", 0, page_proc, nullptr, RGB(192, 192, 192), nullptr};
        ASSERT_TRUE(user::register_class(wc));
        hwnd = user::create_window("AnPage", "KIV", WS_OVERLAPPEDWINDOW, 0, 0, 1016, 700, 0);
        ASSERT_NE(hwnd, 0);
        // The program's window and function are set before Start_Analyser, so that the analyser
        // starts with both in place.
        program.hKIVWnd = hwnd;
        program.functsel = FUNC_ANALYSER;
        Start_Analyser(hwnd);
    }
    void TearDown() override { headless::reset(); }

    // A logical rectangle of the page in the window's pixels.
    RECT device(int l, int t, int r, int b) const {
        // andisp is read at the time of the call, so a rectangle is only right for the layout in
        // force then. The sums are computed as int and narrowed explicitly to 16 bits.
        const AnalyserLayout& g = andisp;
        return {int16_t(l + g.orgX), int16_t(t + g.orgY), int16_t(r + g.orgX), int16_t(b + g.orgY)};
    }
    // Fills in a colour over exactly that area.
    int fills(const RECT& r, COLORREF c) const {
        // Only an exact match of rectangle and colour counts; a fill one pixel larger is not
        // found. The operations pile up until clear_draw_ops, so an expected count of 1 also shows
        // that the area was not filled twice.
        int n = 0;
        for (const headless::DrawOp& op : headless::draw_ops(hwnd))
            if ((op.kind == headless::DrawOp::FillRect || op.kind == headless::DrawOp::Rectangle) && op.rect == r &&
                op.color == c)
                ++n;
        return n;
    }
    int count(const char* text) const {
        // Compares whole strings, so the blanks around a time such as " 0:01:00 " are part of what
        // must have been drawn.
        const std::vector<std::string> t = headless::texts(hwnd);
        return int(std::count(t.begin(), t.end(), std::string(text)));
    }
    // Builds the 16-bit form of WM_COMMAND: the button's handle in the low word of lParam, the
    // notification code 0 (clicked) in the high word. The handler is called directly, so a
    // disabled button can be clicked too.
    void click(HWND button) { Ctl_Analyser(button, WM_COMMAND, 0, MAKELPARAM(button, 0)); }
    // The 16-bit form of WM_HSCROLL: the code in wParam, the thumb position in the low word of
    // lParam and the bar's handle in the high word. The position means something only for the
    // thumb codes; paging leaves it 0.
    void scroll(WPARAM code, uint16_t thumb = 0) {
        const HWND bar = analyser_controls.hStepBar;
        Ctl_Analyser(bar, WM_HSCROLL, code, MAKELPARAM(thumb, bar));
    }
    bool enabled(HWND h) const { return user::is_window_enabled(h); }
    // The order is Start, Stop, Reset; the expected vectors in the tests rely on it.
    std::vector<bool> buttons() const {
        const AnalyserControls& c = analyser_controls;
        return {enabled(c.hStartBtn), enabled(c.hStopBtn), enabled(c.hResetBtn)};
    }

    HWND hwnd = 0;
};

TEST_F(AnalyserPage, IdlePage) {
    Paint_Analyser(hwnd);
    const AnalyserLayout& g = andisp;
    // A rectangle's bottom edge is exclusive, so the + 1 takes the line at level_bottom into the
    // grey area. The lamp rows below are instead filled from one line under row_top.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(fills(device(g.G0, level_top(g, ch), g.G1, level_bottom(g, ch) + 1), kGray), 1) << ch;
    for (int row = 0; row < kLampRows; ++row) {
        EXPECT_EQ(fills(device(g.G0, row_top(g, row) + 1, g.G1, row_bottom(g, row)), kBlack), 1) << row;
        EXPECT_EQ(count(kRowNames[row]), 1) << row;
        const RECT lamp = lamp_box(g, row);
        EXPECT_EQ(fills(device(lamp.left, lamp.top, lamp.right, lamp.bottom), kBlack), 1) << row;
    }
    EXPECT_EQ(count("UFL"), 2);
    // A single match means that the axis puts no label at its own start; the one text found is the
    // time of the current step.
    EXPECT_EQ(count(" 0:00:00 "), 1) << "the current time";
    for (const char* t : {" 0:01:00 ", " 0:02:00 ", " 0:03:00 ", " 0:04:00 ", "Time", "Peak", "Left", "Right"})
        EXPECT_GE(count(t), 1) << t;
    EXPECT_EQ(count("dBFS"), 2);
    // The idle window spans seconds 0 to 300. Only the minutes inside it, 1 to 4, get a label;
    // minute 5 is its right edge.
    EXPECT_EQ(count(" 0:05:00 "), 0);
}

TEST_F(AnalyserPage, ControlsArePlacedUnderTheGraphWithTheDisplayFont) {
    // The font is changed after SetUp has already started the analyser, so the expectations below
    // hold only if painting passes the current settings on to the existing controls.
    std::strcpy(settings.lf.lfFaceName, "DejaVu Sans");
    settings.lf.lfHeight = -20;
    Paint_Analyser(hwnd);
    const AnalyserLayout& g = andisp;
    const AnalyserControls& c = analyser_controls;
    const int16_t y = int16_t(g.orgY + controls_top(g)), h = controls_height(g);
    const HWND b[3] = {c.hStartBtn, c.hStopBtn, c.hResetBtn};
    for (int i = 0; i < 3; ++i) {
        // The buttons touch: each starts btnw after the one before, and its right edge is the next
        // one's left edge.
        const int16_t x = int16_t(g.orgX + g.X0 + i * g.btnw + 1);
        EXPECT_EQ(headless::child_rect(b[i]), (RECT{x, y, int16_t(x + g.btnw), int16_t(y + h)})) << i;
        LOGFONT lf;
        ASSERT_TRUE(headless::control_font(b[i], &lf));
        EXPECT_EQ(lf.lfHeight, -20);
        EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
    }
    // The step bar shares the buttons' top and height but runs from the graph's left edge G0 to
    // X1.
    EXPECT_EQ(headless::child_rect(c.hStepBar),
              (RECT{int16_t(g.orgX + g.G0), y, int16_t(g.orgX + g.X1), int16_t(y + h)}));
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, false}));
    // Works out as 12 * 20 / 8 = 30 pixels. The negative lfHeight of -20 asks for a character
    // height of 20 pixels.
    EXPECT_EQ(h, 12 * 20 / 8) << "the text height of a 20-pixel font";
}

TEST_F(AnalyserPage, AWindowFromMinuteOneShowsItsAxis) {
    // Seconds 60 to 360 are minutes 1 to 6. As on the idle page the edge itself gets no label, so
    // minutes 2 to 5 appear and minute 1 does not.
    analyser.ViewStart = 60;
    analyser.ViewEnd = 360;
    Paint_Analyser(hwnd);
    for (const char* t : {" 0:02:00 ", " 0:03:00 ", " 0:04:00 ", " 0:05:00 "}) EXPECT_EQ(count(t), 1) << t;
    EXPECT_EQ(count(" 0:01:00 "), 0);
}

TEST_F(AnalyserPage, LampsAreRedForTheStepShownAndPurpleForEarlierErrors) {
    Paint_Analyser(hwnd);
    // Byte 4 of a step's entry holds its error flags, where bit n belongs to lamp row n: 1 | 8
    // sets rows 0 and 3.
    step_entry(7)[4] = 1 | 8;
    analyser.ErrCount[2] = 3; // parity errors occurred before
    // Row 3 has both an earlier error and one in the step shown. Red must win over purple there,
    // while row 2 with only a count turns purple.
    analyser.ErrCount[3] = 1;
    // The first paint has already filled the same lamp boxes with black. Without clearing, rows
    // expected to be black would be counted twice.
    headless::clear_draw_ops(hwnd);
    gdi::HDC dc = gdi::get_dc(hwnd);
    Draw_Timestep(dc, 7, 1, 0);
    gdi::release_dc(hwnd, dc);
    const AnalyserLayout& g = andisp;
    const COLORREF want[kLampRows] = {kRed, kBlack, kPurple, kRed, kBlack, kBlack, kBlack};
    for (int row = 0; row < kLampRows; ++row) {
        const RECT lamp = lamp_box(g, row);
        EXPECT_EQ(fills(device(lamp.left, lamp.top, lamp.right, lamp.bottom), want[row]), 1) << row;
    }
    // A step is one second, so step 7 is shown as 0:00:07.
    EXPECT_EQ(count(" 0:00:07 "), 1);
}

TEST_F(AnalyserPage, StopAsksInSafeModeAndStopsAtOnceWithout) {
    Paint_Analyser(hwnd);
    const AnalyserControls& c = analyser_controls;
    click(c.hStartBtn);
    EXPECT_EQ(analyser.AcqState, 1);
    EXPECT_EQ(files.ErlNotSaved, 1);
    EXPECT_EQ(std::string(analyser.OverText), " 2");
    // Checks the form of the date without depending on the clock. In a text like "05.03.96, 9:07"
    // the first point is at index 2 and the comma with its blank at index 8.
    EXPECT_EQ(analyser.DateTime[2], '.');
    EXPECT_EQ(std::string(analyser.DateTime).substr(8, 2), ", ");
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, false}));

    // Queued before the click, because the question is asked and answered inside the handler.
    headless::answer_message_boxes({IDNO});
    click(c.hStopBtn);
    EXPECT_EQ(analyser.AcqState, 1) << "No keeps the recording running";
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "Do You really want to stop data-acquisition?");
    EXPECT_EQ(headless::message_boxes()[0].caption, "OXA KIV 1");

    settings.SafeMode = 0;
    click(c.hStopBtn);
    EXPECT_EQ(analyser.AcqState, 2);
    // Still the one box from before: with SafeMode 0 the recording stops without a second
    // question.
    EXPECT_EQ(headless::message_boxes().size(), 1u);
    // A stopped recording leaves only Reset, so Start cannot overwrite data that were not yet
    // dealt with.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, true}));
}

TEST_F(AnalyserPage, ResetWarnsWhileRunningAndAsksToSaveWhenStopped) {
    Paint_Analyser(hwnd);
    const AnalyserControls& c = analyser_controls;
    click(c.hStartBtn);
    // The value is only a marker that shows whether a reset has cleared the recording.
    analyser.Term = 42;
    click(c.hResetBtn); // disabled for the user, but the operation itself only warns
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "Data-acquisition is still running.\nStop before Reset!");
    EXPECT_EQ(analyser.AcqState, 1);

    headless::answer_message_boxes({IDYES});
    click(c.hStopBtn);
    ASSERT_EQ(analyser.AcqState, 2);
    std::strcpy(analyser.Title, "take 1");
    // Cancel, and Yes with a save that does not happen, keep everything.
    headless::answer_message_boxes({IDCANCEL, IDYES});
    click(c.hResetBtn);
    click(c.hResetBtn);
    // The four boxes are the warning, the stop question and two save questions, so index 2 is the
    // first save question.
    ASSERT_EQ(headless::message_boxes().size(), 4u);
    EXPECT_EQ(headless::message_boxes()[2].text, "Current data are still not saved.\nSave now?");
    EXPECT_EQ(headless::message_boxes()[2].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(analyser.AcqState, 2);
    EXPECT_EQ(analyser.Term, 42);
    EXPECT_STREQ(analyser.Title, "take 1");
    EXPECT_EQ(files.ErlNotSaved, 1);

    // No discards the data: state, term and title are cleared, the unsaved mark goes and the file
    // name returns to its default.
    headless::answer_message_boxes({IDNO});
    click(c.hResetBtn);
    EXPECT_EQ(analyser.AcqState, 0);
    EXPECT_EQ(analyser.Term, 0);
    EXPECT_STREQ(analyser.Title, "");
    EXPECT_EQ(files.ErlNotSaved, 0);
    EXPECT_STREQ(files.CurFileName, "NEW.ERL");
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, false}));
}

TEST_F(AnalyserPage, StepBarBrowsesAStoppedRecordingAndSpringsBackWhileRecording) {
    Paint_Analyser(hwnd);
    const HWND bar = analyser_controls.hStepBar;
    analyser.AcqState = 1;
    analyser.CurStep = 42;
    // While recording, the position 1000 is refused and the bar is set back to the current step
    // 42.
    scroll(SB_THUMBTRACK, 1000);
    EXPECT_EQ(analyser.CurStep, 42);
    EXPECT_EQ(user::get_scroll_pos(bar, SB_CTL), 42);

    analyser.AcqState = 2;
    analyser.CurStep = 0;
    headless::clear_draw_ops(hwnd);
    scroll(SB_THUMBTRACK, 1000);
    EXPECT_EQ(analyser.CurStep, 1000);
    // The window moves in whole minutes and keeps its 300 seconds. Step 1000 lies in minute 16,
    // which ends at 1020, so the window becomes 720 to 1020.
    EXPECT_EQ(analyser.ViewStart, 720);
    EXPECT_EQ(analyser.ViewEnd, 1020);
    EXPECT_EQ(user::get_scroll_pos(bar, SB_CTL), 1000);
    EXPECT_EQ(count(" 0:16:40 "), 1) << "the step's time";
    EXPECT_EQ(count(" 0:17:00 "), 0) << "the axis from 0:12:00: minutes 13 to 16";
    EXPECT_EQ(count(" 0:16:00 "), 1);
    scroll(SB_THUMBPOSITION, 100);
    // Going back, the window starts with the minute of the step instead: step 100 is in minute 1,
    // which gives 60 to 360.
    EXPECT_EQ(analyser.ViewStart, 60);
    EXPECT_EQ(analyser.ViewEnd, 360);
    scroll(SB_PAGERIGHT);
    EXPECT_EQ(analyser.CurStep, 120);
}

TEST_F(AnalyserPage, FullRecordingLeavesOnlyReset) {
    Paint_Analyser(hwnd);
    click(analyser_controls.hStartBtn);
    AnalyserLive& s = analyser_rx;
    // A record every 400 s (a stamp wraps after 429 s), then one in the last step and one past it.
    std::vector<uint32_t> stamps;
    // Gives 0, 400 and so on up to 5600. With gaps shorter than one wrap the decoder sees at most
    // one wrap between two records and can count them.
    for (int t = 0; t < 6000; t += 400) stamps.push_back(antest::stamp_at(t));
    stamps.push_back(antest::stamp_at(5998.5));
    stamps.push_back(antest::stamp_at(6000.2));
    for (uint32_t stamp : stamps) {
        // A record carries only the low 16 bits of the stamp.
        for (uint8_t b : antest::record(uint16_t(stamp % 65536))) {
            if (!analyser_byte(s, b, MeterParams{})) continue;
            // accept_record is evaluated first, as an argument: it enters the record in the
            // recording, and its result tells draw_accepted what to paint.
            draw_accepted(hwnd, s, accept_record(s, s.m.peaklefthi, s.m.peakrighthi, s.rectime));
        }
    }
    EXPECT_EQ(analyser.AcqState, 2);
    // The record at 6000.2 s lies past the last step, so the recording ends by itself and stays at
    // step 5999.
    EXPECT_EQ(analyser.CurStep, 5999);
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(user::get_scroll_pos(analyser_controls.hStepBar, SB_CTL), 5999);
}

// Records that skip a second (a unit whose clock runs fast): the new step completes the last step
// with records, further back than the step before, and its column shows all its records.
TEST_F(AnalyserPage, ASkippedSecondRedrawsTheLastStepWithRecords) {
    Paint_Analyser(hwnd);
    click(analyser_controls.hStartBtn);
    AnalyserLive& s = analyser_rx;
    const uint32_t base = 1; // the first record's stamp sets the time base
    auto take = [&](double seconds, uint8_t errors) {
        // Time 0 uses the base stamp itself; later times are turned into stamps counted from it.
        const uint32_t stamp = seconds == 0 ? base : antest::stamp_at(seconds, base);
        for (uint8_t b : antest::record(uint16_t(stamp), errors)) {
            if (!analyser_byte(s, b, MeterParams{})) continue;
            draw_accepted(hwnd, s, accept_record(s, s.m.peaklefthi, s.m.peakrighthi, s.rectime));
        }
    };
    take(0, 0);
    take(1, 0);   // step 1 begins and is drawn without errors
    take(1.5, 8); // a CRC error in step 1: drawn when the step is completed
    // Drops what was drawn up to now, so the red field looked for below can only come from the
    // record at second 3.
    headless::clear_draw_ops(hwnd);
    take(3, 0);
    ASSERT_EQ(analyser.CurStep, 3);
    const AnalyserLayout& g = andisp;
    const GraphScale gs = graph_scale(g, analyser.ViewStart, analyser.ViewEnd);
    const int crc_row = 3;
    // Column 1 runs from the x of step 1 to the x of step 2. Error value 8 is bit 3, hence row 3.
    EXPECT_EQ(fills(device(step_x(gs, 1), row_top(g, crc_row) + 1, step_x(gs, 2), row_bottom(g, crc_row)), kRed), 1);
    // The step counts once as a step with errors.
    EXPECT_EQ(analyser.ErrCount[crc_row], 1);
}

// Records that pause for seconds leave steps without data: while recording, the completed ones
// are marked over the graph with their total, the step being recorded is not.
TEST_F(AnalyserPage, APauseInTheRecordsIsMarkedWhileRecording) {
    Paint_Analyser(hwnd);
    click(analyser_controls.hStartBtn);
    AnalyserLive& s = analyser_rx;
    const uint32_t base = 1;
    auto take = [&](double seconds) {
        const uint32_t stamp = seconds == 0 ? base : antest::stamp_at(seconds, base);
        for (uint8_t b : antest::record(uint16_t(stamp))) {
            if (!analyser_byte(s, b, MeterParams{})) continue;
            draw_accepted(hwnd, s, accept_record(s, s.m.peaklefthi, s.m.peakrighthi, s.rectime));
        }
    };
    take(0);
    take(1);
    take(2);
    // Records in consecutive seconds leave no gap, so nothing is marked.
    EXPECT_TRUE(headless::overlay_marks(hwnd).empty());
    take(6); // steps 3, 4 and 5 had no records
    ASSERT_EQ(analyser.Term, 6);
    const user::OverlayMarks m = headless::overlay_marks(hwnd);
    const GraphScale gs = graph_scale(andisp, analyser.ViewStart, analyser.ViewEnd);
    ASSERT_EQ(m.bands.size(), 1u);
    // The marks are in window pixels, so the origin is added to the graph's x. The band runs from
    // the start of step 3 to the start of step 6, which has a record again: three seconds.
    EXPECT_EQ(m.bands[0].left, andisp.orgX + step_x(gs, 3));
    EXPECT_EQ(m.bands[0].right, andisp.orgX + step_x(gs, 6));
    EXPECT_EQ(m.note, "No data\n0:00:03");
    // Reset empties the recording and its marks.
    click(analyser_controls.hStopBtn);
    // Queued only after the Stop click, so that No answers the save question and not the question
    // about stopping.
    headless::answer_message_boxes({IDNO});
    click(analyser_controls.hResetBtn);
    ASSERT_EQ(analyser.Term, 0);
    EXPECT_TRUE(headless::overlay_marks(hwnd).empty());
}

TEST_F(AnalyserPage, StopCheckCancelledKeepsTheControls) {
    click(analyser_controls.hStartBtn);
    // Cancel makes Stop_Analyser return 0, and both the controls and the running recording must
    // survive it.
    headless::answer_message_boxes({IDCANCEL});
    EXPECT_EQ(Stop_Analyser(hwnd), 0);
    EXPECT_NE(analyser_controls.hStepBar, 0);
    EXPECT_EQ(analyser.AcqState, 1);
    // With No the function may be left: the result is 1, the recording is stopped and the control
    // handles are cleared.
    headless::answer_message_boxes({IDNO});
    EXPECT_EQ(Stop_Analyser(hwnd), 1);
    EXPECT_EQ(analyser.AcqState, 2);
    EXPECT_EQ(analyser_controls.hStepBar, 0);
    EXPECT_EQ(analyser_controls.hStartBtn, 0);
    EXPECT_FALSE(user::is_window(analyser_controls.hStopBtn));
}

TEST_F(AnalyserPage, FileViewerHasNoButtons) {
    // SetUp has started the analyser. It is ended first because the viewer uses the same
    // analyser_controls.
    Stop_Analyser(hwnd);
    program.functsel = FUNC_FILEVIEWER;
    Start_FileViewer(hwnd);
    EXPECT_EQ(analyser_controls.hStartBtn, 0);
    EXPECT_NE(analyser_controls.hStepBar, 0);
    // Painting has to cope with button handles that are 0.
    Paint_Analyser(hwnd);
    EXPECT_EQ(count("UFL"), 2);
}

} // namespace
