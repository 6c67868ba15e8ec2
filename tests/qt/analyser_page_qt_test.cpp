// The analyser's page on the Qt platform: its buttons and step bar are real controls in the
// window, written in the display font, and their clicks and drags reach the analyser.
#include "analyser/analyser.h"
#include "analyser/analyser_draw.h"
#include "analyser/analyser_layout.h"
#include "analyser/analyser_state.h"
#include "base/program.h"
#include "base/settings.h"
#include "platform/qt/qt_internal.h"
#include "platform/user.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFontInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs the analyser's page in a real Qt window and looks at the widgets behind its window handles.
// This window procedure passes clicks and scrolls of the four analyser controls to Ctl_Analyser
// and leaves the rest to the default; the sender's handle is in the low word of lParam for
// WM_COMMAND and in the high word for WM_HSCROLL. One test follows a recording from start to stop
// through those controls, the other compares the page's image with what the window shows. Both
// work on global state, so they reset it first.
LRESULT page_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    const AnalyserControls& c = analyser_controls;
    const HWND from = m == WM_COMMAND ? LOWORD(uint32_t(l)) : m == WM_HSCROLL ? HIWORD(uint32_t(l)) : 0;
    if (from && (from == c.hStartBtn || from == c.hStopBtn || from == c.hResetBtn || from == c.hStepBar)) {
        Ctl_Analyser(from, m, w, l);
        return 0;
    }
    return user::def_window_proc(h, m, w, l);
}

// Gives null for an unknown handle and also for a widget of another class, so one null check on
// the result covers both.
template <typename T> T* control(HWND h) {
    qtp::Wnd* w = qtp::find(h);
    return w ? qobject_cast<T*>(w->widget.data()) : nullptr;
}

TEST(AnalyserQt, ButtonsAndStepBarAreControlsThatReachTheAnalyser) {
    reset_settings();
    reset_analyser_state();
    settings.SafeMode = 0;
    settings.lf = LOGFONT{};
    // A negative height asks for the character height in pixels, so -18 has to come out as a pixel
    // size of 18.
    settings.lf.lfHeight = -18;
    std::strcpy(settings.lf.lfFaceName, "DejaVu Sans");
    ASSERT_TRUE(user::register_class({"KIVAnalyserQt", 0, page_proc, nullptr, RGB(192, 192, 192), nullptr}));
    const HWND main = user::create_window("KIVAnalyserQt", "OXA KIV 1", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 760, 0);
    ASSERT_NE(main, 0);
    user::show_window(main, SW_SHOWNORMAL);
    program.hKIVWnd = main;
    program.functsel = FUNC_ANALYSER;
    Start_Analyser(main);
    Paint_Analyser(main);

    const AnalyserControls& c = analyser_controls;
    QPushButton* start = control<QPushButton>(c.hStartBtn);
    QPushButton* stop = control<QPushButton>(c.hStopBtn);
    QScrollBar* bar = control<QScrollBar>(c.hStepBar);
    ASSERT_TRUE(start && stop && bar);
    EXPECT_EQ(start->text(), QStringLiteral("Start"));
    EXPECT_EQ(QFontInfo(start->font()).pixelSize(), 18);
    EXPECT_EQ(QFontInfo(start->font()).family(), QStringLiteral("DejaVu Sans"));
    const AnalyserLayout& g = andisp;
    EXPECT_EQ(start->geometry(), QRect(g.orgX + g.X0 + 1, g.orgY + controls_top(g), g.btnw, controls_height(g)));
    EXPECT_EQ(bar->geometry().left(), g.orgX + g.G0);
    // Positions run from 0 to 5999, which makes 6000 steps.
    EXPECT_EQ(bar->maximum(), 5999);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());

    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(analyser.AcqState, 1);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    // While recording a drag of the bar springs back to the current step.
    bar->setSliderDown(true);
    // A position set while the slider is held down counts as a user's drag in Qt, and letting go
    // afterwards reports the release.
    bar->setSliderPosition(900);
    bar->setSliderDown(false);
    EXPECT_EQ(analyser.CurStep, 0);
    EXPECT_EQ(bar->value(), 0);

    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_EQ(analyser.AcqState, 2);
    // Stopped, the thumb moves the step as it is dragged, and the window follows.
    bar->setSliderDown(true);
    bar->setSliderPosition(1000);
    EXPECT_EQ(analyser.CurStep, 1000);
    // The view starts 280 steps before the current one: 1000 - 280 = 720.
    EXPECT_EQ(analyser.ViewStart, 720);
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), 1000);
    // Moves one step without holding the slider, as a click on the bar's arrow does.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(analyser.CurStep, 1001);
    EXPECT_EQ(bar->value(), 1001);

    // Copied first because c refers to the live analyser_controls, which stopping the analyser may
    // change.
    const HWND step_bar = c.hStepBar;
    Stop_Analyser(main);
    EXPECT_EQ(qtp::find(step_bar), nullptr) << "the controls go with the function";
    user::destroy_window(main);
}

// Handling one event can post others, such as repaints, so several passes are made; the fixed
// count keeps the loop from running forever.
void settle() {
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// A recording with gaps in the file viewer: the window shows them over the page, and the page's
// image is the same, byte for byte, with the marks, without them and after a repaint.
TEST(AnalyserQt, GapsAreMarkedOverThePageNotInIt) {
    reset_settings();
    reset_analyser_state();
    settings.lf = LOGFONT{};
    settings.lf.lfHeight = -16;
    std::strcpy(settings.lf.lfFaceName, "DejaVu Sans");
    // Static, so the class is registered once even if the test is repeated in the same process.
    static const bool registered =
        user::register_class({"KIVGapsQt", 0, page_proc, nullptr, RGB(192, 192, 192), nullptr});
    ASSERT_TRUE(registered);
    const HWND main = user::create_window("KIVGapsQt", "OXA KIV 1", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 760, 0);
    ASSERT_NE(main, 0);
    user::show_window(main, SW_SHOWNORMAL);
    program.hKIVWnd = main;
    program.functsel = FUNC_FILEVIEWER;
    Start_FileViewer(main);
    for (int s = 0; s < 280; ++s) {
        // Two gaps, steps 40 to 51 and step 100, make 12 + 1 = 13 missing steps: two bands and a
        // note of 0:00:13.
        const bool gap = (s >= 40 && s < 52) || s == 100;
        uint8_t* e = step_entry(s);
        e[0] = e[2] = gap ? 0xFF : 0x01;
        e[1] = e[3] = gap ? 0xFF : 0x90;
        e[4] = 0;
    }
    // Matches the number of steps filled in above.
    analyser.Term = 280;
    analyser.AcqState = 2;
    Paint_Analyser(main);
    qtp::Wnd* w = qtp::find(main);
    ASSERT_TRUE(w && w->client);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget.data(), 5000));
    settle();
    // Painted again once the window is exposed and its events are handled, so the reference image
    // comes from a settled window.
    Paint_Analyser(main);
    settle();
    // Grabs what the window displays, marks included, while w->image holds the page alone. The
    // format is converted because comparing two QImages also compares their formats.
    auto shown = [&] { return w->client->grab().toImage().convertToFormat(QImage::Format_RGB32); };

    // A deep copy, so later repaints of the page cannot alter the reference.
    const QImage with_marks = w->image.copy();
    ASSERT_EQ(w->marks.bands.size(), 2u);
    EXPECT_EQ(w->marks.note, "No data\n0:00:13");
    const RECT one_step = w->marks.bands[1];
    // A single step still gets a band at least 3 pixels wide, so that it can be seen.
    EXPECT_GE(one_step.right - one_step.left, 3);
    const QPoint in_band((one_step.left + one_step.right) / 2, (one_step.top + one_step.bottom) / 2);
    QImage screen = shown();
    EXPECT_NE(screen.pixel(in_band), with_marks.pixel(in_band)) << "the one-step gap does not show";

    // Where the marks were, the window shows the image again (the controls over it aside).
    const QRect marked = qtp::overlay_marks_region(w->marks).boundingRect();
    Hide_GapMarks(main);
    settle();
    screen = shown();
    // Hiding the marks must leave the page's image untouched; only the overlay goes.
    EXPECT_EQ(w->image, with_marks);
    EXPECT_EQ(screen.copy(marked), w->image.copy(marked)) << "the marks left something behind";
    Paint_Analyser(main);
    settle();
    EXPECT_EQ(w->image, with_marks) << "the page draws differently under marks";
    // Painting the page brings the hidden marks back.
    EXPECT_FALSE(w->marks.empty());

    Stop_Analyser(main);
    // Checked before destroy_window, while w still belongs to an existing window.
    EXPECT_TRUE(w->marks.empty()) << "the marks stayed after the function";
    user::destroy_window(main);
}

} // namespace
