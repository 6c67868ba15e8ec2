// The step bar's scroll codes on the current step and the graph's window.
#include "analyser/analyser_nav.h"

#include "analyser/analyser_record.h"
#include "platform/user.h"

#include <algorithm>

namespace {

// A step past the window's end stands in its last minute afterwards.
void forward(StepMove& m) {
    if (m.step < m.ViewEnd) return;
    m.ViewEnd = uint16_t((m.step / 60) * 60 + 60);
    m.ViewStart = uint16_t(m.ViewEnd - 300);
    m.window_moved = true;
}

// A step before the window's start stands in its first minute afterwards.
void back(StepMove& m) {
    if (m.step >= m.ViewStart) return;
    m.ViewStart = uint16_t((m.step / 60) * 60);
    m.ViewEnd = uint16_t(m.ViewStart + 300);
    m.window_moved = true;
}

} // namespace

StepMove step_move(uint16_t step, uint16_t ViewStart, uint16_t ViewEnd, WPARAM code, uint16_t thumb) {
    StepMove m;
    m.step = step;
    m.ViewStart = ViewStart;
    m.ViewEnd = ViewEnd;
    m.moved = true;
    switch (code) {
    case SB_LINELEFT:
        m.step = step > 1 ? uint16_t(step - 1) : 0;
        back(m);
        break;
    case SB_LINERIGHT:
        m.step = step < kLastStep ? uint16_t(step + 1) : kLastStep;
        forward(m);
        break;
    case SB_PAGELEFT:
        m.step = step > 60 ? uint16_t((step / 60) * 60 - 60) : uint16_t(0);
        back(m);
        break;
    case SB_PAGERIGHT:
        m.step = step < kLastStep + 1 - 60 ? uint16_t((step / 60) * 60 + 60) : kLastStep;
        forward(m);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        m.step = std::min<uint16_t>(thumb, kLastStep);
        forward(m);
        back(m);
        break;
    default: m.moved = false; break;
    }
    return m;
}
