// The analyser's acquisition states: the Start, Stop and Reset buttons with their questions, the
// reset of the recording, the start and stop of functions 4 and 6, and the step navigation.
#include "analyser/analyser.h"
#include "analyser/analyser_draw.h"
#include "analyser/analyser_nav.h"
#include "analyser/analyser_record.h"
#include "analyser/recording_document.h"
#include "document/file_commands.h"
#include "base/file_state.h"
#include "base/program.h"
#include "base/settings.h"
#include "platform/user.h"

#include <cstdio>
#include <cstring>

// Moves the recording between idle, running and stopped as the buttons ask, and lets the step bar
// walk it once it is stopped. Start leads from idle to running, Stop to stopped, and Reset back to
// idle through Reset_Analyser, which the start and stop of functions 4 and 6 also call. The
// handles in analyser_controls are shared with the drawing and the keys, so a control that does
// not exist must have the handle 0. State and view live in the shared analyser object, which the
// drawing calls read back.
AnalyserControls analyser_controls;

namespace {

void set_new_file() { std::snprintf(files.CurFileName, sizeof files.CurFileName, "%s", kRecordingDocument.default_name); }

// The window goes first because it fills the graph strips anew, and the step then adds its column
// and the markers. Without a context the gap marks are left as they were too.
void draw_on_window(HWND hWnd, bool window, bool step) {
    gdi::HDC hdc = gdi::get_dc(hWnd);
    if (!hdc) return;
    if (window) Draw_TimeWindow(hdc);
    if (step) Draw_Timestep(hdc, analyser.CurStep, 1, 1);
    gdi::release_dc(hWnd, hdc);
    Show_GapMarks(hWnd);
}

void press_start(HWND hWnd) {
    AnalyserState& a = analyser;
    if (a.AcqState != kAcqIdle) return;
    char over[8]; // the field holds 3 characters; the setting stays far below that
    std::snprintf(over, sizeof over, "%2i", int(settings.OverMax));
    // Width 2 pads a single digit, so a setting of 4 is stored as " 4".
    std::snprintf(a.OverText, sizeof a.OverText, "%.3s", over);
    Date_Text(a.DateTime);
    recording_starts(analyser_rx);
    recording_starts(analyser_demo);
    a.AcqState = kAcqRunning;
    enable_buttons(false, true, false);
    // Counts as unsaved from the first moment, before a record has come, so that a later reset
    // puts the save question.
    files.ErlNotSaved = 1;
    WindowText(hWnd);
}

void press_stop(HWND hWnd) {
    AnalyserState& a = analyser;
    if (a.AcqState != kAcqRunning) return;
    if (settings.SafeMode) {
        user::message_beep(MB_ICONEXCLAMATION);
        if (user::message_box(hWnd, "Do You really want to stop data-acquisition?", kProgramCaption,
                              MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    a.AcqState = kAcqStopped;
    enable_buttons(false, false, true);
    // While running, the two bars belong to the live meter; this call replaces them with the
    // levels stored for the current step.
    draw_on_window(hWnd, false, true);
}

void press_reset(HWND hWnd) {
    AnalyserState& a = analyser;
    if (a.AcqState == kAcqRunning) {
        user::message_beep(MB_ICONEXCLAMATION);
        user::message_box(hWnd, "Data-acquisition is still running.\nStop before Reset!", kProgramCaption,
                          MB_OK | MB_ICONEXCLAMATION);
    } else if (a.AcqState == kAcqStopped && Reset_Analyser(hWnd, 1)) {
        a.AcqState = kAcqIdle;
        enable_buttons(true, false, false);
        WindowText(hWnd);
    }
}

void destroy(HWND& h) {
    if (h) user::destroy_window(h);
    // The zero makes the handle tests elsewhere skip the control from now on.
    h = 0;
}

void create_step_bar(HWND hWnd) {
    AnalyserControls& c = analyser_controls;
    c.hStepBar = user::create_control(hWnd, ControlKind::HorzScrollBar, "", 0, RECT{0, 0, 100, 16});
    user::set_scroll_range(c.hStepBar, SB_CTL, 0, kLastStep, false);
    user::set_scroll_pos(c.hStepBar, SB_CTL, analyser.CurStep, false);
}

} // namespace

// Nothing is cleared until the save question has passed, so a return of 0 leaves the recording and
// its state in place.
uint16_t Reset_Analyser(HWND hWnd, uint16_t redraw) {
    if (!Save_Question(hWnd, kRecordingDocument)) return 0;
    set_new_file();
    AnalyserState& a = analyser;
    a.AcqState = kAcqIdle;
    enable_buttons(true, false, false);
    a.CurStep = 0;
    if (analyser_controls.hStepBar) user::set_scroll_pos(analyser_controls.hStepBar, SB_CTL, 0, true);
    a.ViewStart = 0;
    // The end is exclusive: the view holds steps 0 to 299, five minutes.
    a.ViewEnd = 300;
    a.Term = 0;
    Clear_Statistics();
    a.Title[0] = a.Source[0] = a.DateTime[0] = a.OverText[0] = 0;
    program.Comments[FUNC_ANALYSER][0] = 0;
    Preset_StepBuffer();
    files.ErlNotSaved = 0;
    if (redraw) draw_on_window(hWnd, true, true);
    Show_GapMarks(hWnd); // an empty recording has none
    return 1;
}

void Start_Analyser(HWND hWnd) {
    // Cleared before the reset so that its save question finds no unsaved data; the result of the
    // reset is not looked at here.
    files.ErlNotSaved = 0;
    Reset_Analyser(hWnd, 0);
    start_live(analyser_rx);
    start_live(analyser_demo);
    AnalyserControls& c = analyser_controls;
    const RECT provisional{0, 0, 60, 20};
    c.hStartBtn = user::create_control(hWnd, ControlKind::PushButton, "Start", 0, provisional);
    c.hStopBtn = user::create_control(hWnd, ControlKind::PushButton, "Stop", 0, provisional);
    c.hResetBtn = user::create_control(hWnd, ControlKind::PushButton, "Reset", 0, provisional);
    // The same call inside Reset_Analyser came before these buttons were made and could not set
    // them.
    enable_buttons(true, false, false);
    create_step_bar(hWnd);
    set_new_file();
}

void Start_FileViewer(HWND hWnd) {
    files.ErlNotSaved = 0;
    Reset_Analyser(hWnd, 0);
    AnalyserControls& c = analyser_controls;
    c.hStartBtn = c.hStopBtn = c.hResetBtn = 0;
    create_step_bar(hWnd);
    set_new_file();
}

// The reset comes first because the user may cancel it; the controls and marks must then still be
// there.
uint16_t Stop_Analyser(HWND hWnd) {
    if (!Reset_Analyser(hWnd, 0)) return 0;
    Hide_GapMarks(hWnd);
    // The reset has just set idle, from which press_start would begin a recording; stopped rules
    // that out.
    analyser.AcqState = kAcqStopped;
    AnalyserControls& c = analyser_controls;
    destroy(c.hStartBtn);
    destroy(c.hStopBtn);
    destroy(c.hResetBtn);
    destroy(c.hStepBar);
    // Deleted after the buttons that were given this font are destroyed.
    if (c.hBtnFont) gdi::delete_object(c.hBtnFont);
    c.hBtnFont = nullptr;
    return 1;
}

void Ctl_Analyser(HWND hCtl, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hWnd = program.hKIVWnd;
    AnalyserControls& c = analyser_controls;
    if (message == WM_COMMAND) {
        const HWND button = LOWORD(uint32_t(lParam));
        // A missing button also has the handle 0, so a zero here would otherwise match hStartBtn
        // in the file viewer and start a recording.
        if (button == 0) return;
        if (button == c.hStartBtn) press_start(hWnd);
        else if (button == c.hStopBtn) press_stop(hWnd);
        else if (button == c.hResetBtn) press_reset(hWnd);
        return;
    }
    if (message != WM_HSCROLL || hCtl == 0 || hCtl != c.hStepBar) return;
    AnalyserState& a = analyser;
    // The step moves only in a stopped recording, since a running one sets CurStep itself.
    if (a.AcqState == kAcqStopped) {
        const StepMove move = step_move(a.CurStep, a.ViewStart, a.ViewEnd, wParam, LOWORD(uint32_t(lParam)));
        if (move.moved) {
            a.CurStep = move.step;
            a.ViewStart = move.ViewStart;
            a.ViewEnd = move.ViewEnd;
            draw_on_window(hWnd, move.window_moved, true);
        }
    }
    // In every state the bar shows the current step: while idle or running it springs back.
    user::set_scroll_pos(c.hStepBar, SB_CTL, a.CurStep, true);
}
