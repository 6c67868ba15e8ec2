// The analyser's page on the Qt platform: its buttons and step bar are real controls in the
// window, written in the display font, and their clicks and drags reach the analyser.
#include "analyser/analyser.h"
#include "analyser/analyser_layout.h"
#include "analyser/analyser_state.h"
#include "base/program.h"
#include "base/settings.h"
#include "platform/qt/qt_internal.h"
#include "platform/user.h"

#include <QFontInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Hands commands and horizontal scrolls from the four analyser controls to Ctl_Analyser and leaves
// the rest to the default procedure, so a click or drag made on a Qt widget in the test runs the
// analyser's own handling.
LRESULT page_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    const AnalyserControls& c = analyser_controls;
    // The sender's handle travels in one half of lParam: the low word for WM_COMMAND, the high
    // word for WM_HSCROLL. Other messages give 0.
    const HWND from = m == WM_COMMAND ? LOWORD(uint32_t(l)) : m == WM_HSCROLL ? HIWORD(uint32_t(l)) : 0;
    // Zero is ruled out first, since a control field holding 0 would otherwise match a message
    // that has no sender.
    if (from && (from == c.hStartBtn || from == c.hStopBtn || from == c.hResetBtn || from == c.hStepBar)) {
        Ctl_Analyser(from, m, w, l);
        return 0;
    }
    return user::def_window_proc(h, m, w, l);
}

// Gives null both for a handle without a window and for a widget of another class, so one check of
// the pointer also proves the kind of control.
template <typename T> T* control(HWND h) {
    qtp::Wnd* w = qtp::find(h);
    return w ? qobject_cast<T*>(w->widget.data()) : nullptr;
}

TEST(AnalyserQt, ButtonsAndStepBarAreControlsThatReachTheAnalyser) {
    reset_settings();
    reset_analyser_state();
    settings.SafeMode = 0;
    settings.lf = LOGFONT{};
    // A negative height asks for the character height itself, so the button's font must come out
    // at 18 pixels.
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
    EXPECT_EQ(bar->maximum(), 5999);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());

    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(analyser.AcqState, 1);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    // While recording a drag of the bar springs back to the current step.
    bar->setSliderDown(true);
    // Moving a held slider counts as a drag by the user. Neither the move nor the release may take
    // the step away from 0 while AcqState is 1.
    bar->setSliderPosition(900);
    bar->setSliderDown(false);
    EXPECT_EQ(analyser.CurStep, 0);
    EXPECT_EQ(bar->value(), 0);

    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_EQ(analyser.AcqState, 2);
    // Stopped, the thumb moves the step as it is dragged, and the window follows.
    bar->setSliderDown(true);
    bar->setSliderPosition(1000);
    // Checked before the release, so the step has to follow the drag itself and not just its end.
    EXPECT_EQ(analyser.CurStep, 1000);
    EXPECT_EQ(analyser.ViewStart, 720);
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), 1000);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(analyser.CurStep, 1001);
    EXPECT_EQ(bar->value(), 1001);

    // c refers to the live analyser_controls, so the handle is copied before Stop_Analyser can
    // change the field.
    const HWND step_bar = c.hStepBar;
    Stop_Analyser(main);
    EXPECT_EQ(qtp::find(step_bar), nullptr) << "the controls go with the function";
    user::destroy_window(main);
}

} // namespace
