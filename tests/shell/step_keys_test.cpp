// Walking through a recording in the file viewer and the analyser by keys and the wheel, through
// the main window: each key moves the step as the step bar's own code does, and the page keys
// still scroll a page that does not fit.
#include "analyser/analyser.h"
#include "analyser/analyser_state.h"
#include "base/page_scroll.h"
#include "resources/kiv1_ids.h"
#include "tests/shell/shell_fixture.h"

#include <cstdio>

namespace {

// Moves the step of a recording by keys and wheel and compares analyser.CurStep, the view window
// and the step bar with fixed values. A test that needs the recording calls viewer() first: it
// starts the window and the file viewer, fills 1500 entries through set_entry() and marks the
// acquisition as stopped. bar() asks the control for its position, so a step that moved without
// its bar shows up. The last test uses start() alone, as it runs another function.
class StepKeys : public ShellTest {
protected:
    HWND viewer() {
        // The desktop has to hold the 1400 by 1000 window set below, a size at which the page fits
        // and the page keys are free to move the step.
        headless::set_desktop_rect({0, 0, 1600, 1200});
        HWND h = start();
        headless::command(h, IDM_FILEVIEWER);
        EXPECT_EQ(program.functsel, FUNC_FILEVIEWER);
        user::move_window(h, 0, 0, 1400, 1000, true);
        headless::pump();
        // A recording of 0:25:00 as a file leaves it: lamps at 0:00:30, 0:07:00 and 0:20:00.
        for (int s = 0; s < 1500; ++s) set_entry(s, 400, 400, 0);
        set_entry(30, 400, 400, 0x01);
        set_entry(420, 400, 400, 0x20);
        set_entry(1200, 400, 400, 0x44);
        analyser.AcqState = kAcqStopped;
        return h;
    }
    static void set_entry(int step, uint16_t left, uint16_t right, uint8_t flags) {
        uint8_t* e = step_entry(step);
        // Five bytes per step: left and right with the high byte first, then the flags. 400 is
        // 0x0190 and is stored as 01 90.
        e[0] = uint8_t(left >> 8), e[1] = uint8_t(left), e[2] = uint8_t(right >> 8), e[3] = uint8_t(right);
        e[4] = flags;
    }
    static int bar() { return user::get_scroll_pos(analyser_controls.hStepBar, SB_CTL); }
};

TEST_F(StepKeys, EveryKeyMovesTheStepAsTheStepBarDoes) {
    HWND h = viewer();
    ASSERT_NE(analyser_controls.hStepBar, 0);
    ASSERT_EQ(page_scroll.hpage, 0) << "the page must fit for this test";
    // The rows are one continuous walk: each starts at the step and window the row before it left,
    // so none can be moved or dropped alone. Going forward to 420 puts the window at 180, 240
    // steps before the lamp; coming back to 420 from 1200 puts it at 420 itself.
    struct Step {
        const char* what;
        WPARAM vk;
        bool shift;
        uint16_t step, ViewStart;
    } steps[] = {
        {"Right", VK_RIGHT, false, 1, 0},
        {"Right", VK_RIGHT, false, 2, 0},
        {"Left", VK_LEFT, false, 1, 0},
        {"Left from 1 goes to 0", VK_LEFT, false, 0, 0},
        {"Left at 0 stays", VK_LEFT, false, 0, 0},
        {"F3: the first lamp", VK_F3, false, 30, 0},
        {"F3: the next, the window follows", VK_F3, false, 420, 180},
        {"F3", VK_F3, false, 1200, 960},
        {"F3 past the last lamp stays", VK_F3, false, 1200, 960},
        {"Shift+F3: back to the one before", VK_F3, true, 420, 420},
        {"Page Down: the next whole minute", VK_NEXT, false, 480, 420},
        {"Page Up", VK_PRIOR, false, 420, 420},
        {"Page Up", VK_PRIOR, false, 360, 360},
        {"End: the last recorded step", VK_END, false, 1499, 1200},
        {"Home: the start", VK_HOME, false, 0, 0},
        {"Shift+F3 before the first lamp stays", VK_F3, true, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const LRESULT r = s.shift ? headless::shift_key_down(h, s.vk) : headless::key_down(h, s.vk);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(analyser.CurStep, s.step);
        EXPECT_EQ(analyser.ViewStart, s.ViewStart);
        // The window spans 300 steps in every row. At the last step, 1499, it runs from 1200 to
        // 1500.
        EXPECT_EQ(analyser.ViewEnd, s.ViewStart + 300);
        EXPECT_EQ(bar(), s.step);
    }
}

TEST_F(StepKeys, TheWheelStepsOneStepANotch) {
    HWND h = viewer();
    headless::wheel(h, -120); // towards the user: forward
    EXPECT_EQ(analyser.CurStep, 1);
    headless::wheel(h, -360);
    // One notch is 120, so -360 is three steps on from 1.
    EXPECT_EQ(analyser.CurStep, 4);
    headless::wheel(h, 240);
    EXPECT_EQ(analyser.CurStep, 2);
}

TEST_F(StepKeys, WhileRecordingTheKeysLeaveTheStepAsTheBarDoes) {
    HWND h = viewer();
    analyser.AcqState = kAcqRunning;
    // This sets the variable only, not the control. The 100 expected from bar() therefore has to
    // be put there while a key is handled.
    analyser.CurStep = 100;
    for (WPARAM vk : {VK_RIGHT, VK_LEFT, VK_NEXT, VK_PRIOR, VK_HOME, VK_END, VK_F3}) {
        headless::key_down(h, vk);
        EXPECT_EQ(analyser.CurStep, 100);
        EXPECT_EQ(bar(), 100);
    }
}

TEST_F(StepKeys, APageThatDoesNotFitScrollsFirst) {
    HWND h = viewer();
    user::move_window(h, 0, 0, 300, 200, true);
    headless::pump();
    // With a horizontal range to scroll, Right belongs to the page and the step must stay at 0.
    ASSERT_GT(page_scroll.hpage, 0);
    headless::key_down(h, VK_RIGHT);
    EXPECT_GT(page_scroll.hpos, 0);
    EXPECT_EQ(analyser.CurStep, 0);
    headless::key_down(h, VK_F3); // no page key: the step moves
    EXPECT_EQ(analyser.CurStep, 30);
}

TEST_F(StepKeys, OtherFunctionsLeaveTheKeysToTheWindow) {
    HWND h = start();
    demo();
    headless::command(h, IDM_RMS);
    ASSERT_EQ(program.functsel, FUNC_RMS);
    analyser.CurStep = 7;
    headless::key_down(h, VK_RIGHT);
    headless::key_down(h, VK_F3);
    headless::wheel(h, -120);
    EXPECT_EQ(analyser.CurStep, 7);
}

} // namespace
