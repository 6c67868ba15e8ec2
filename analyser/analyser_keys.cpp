// The recording's keys, turned into the step bar's scroll codes.
#include "analyser/analyser_keys.h"

#include "analyser/analyser.h"
#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "platform/user.h"

namespace {

// Translates keys into scroll codes and hands them to Ctl_Analyser, so the rules of the step bar
// hold for keys as well, including that the step moves only when stopped. Jumps to a certain step
// go as a thumb position found by searching the step buffer.
constexpr uint8_t kLampBits = (1u << kErrorBits) - 1;

bool has_data(int step) {
    return step_level_l(step) != kNoStepData || step_level_r(step) != kNoStepData || step_flags(step) != 0;
}

int last_recorded_step() {
    for (int s = kLastStep; s > 0; --s)
        if (has_data(s)) return s;
    // Step 0 is also the answer for an empty recording.
    return 0;
}

// The nearest step after (forward) or before step with a lamp lit; -1 for none.
int next_lamp(uint16_t step, bool forward) {
    if (forward) {
        // Starts beyond the given step, so that repeated presses move on.
        for (int s = step + 1; s <= kLastStep; ++s)
            if (step_flags(s) & kLampBits) return s;
    } else {
        // Signed, so that step 0 begins at -1 and ends the search at once.
        for (int s = int(step) - 1; s >= 0; --s)
            if (step_flags(s) & kLampBits) return s;
    }
    return -1;
}

StepKey to(uint16_t thumb) { return {true, SB_THUMBPOSITION, thumb}; }

} // namespace

StepKey step_key(WPARAM vk, bool shift, uint16_t step) {
    switch (vk) {
    case VK_LEFT: return {true, SB_LINELEFT, 0};
    case VK_RIGHT: return {true, SB_LINERIGHT, 0};
    case VK_PRIOR: return {true, SB_PAGELEFT, 0};
    case VK_NEXT: return {true, SB_PAGERIGHT, 0};
    case VK_HOME: return to(0);
    case VK_END: return to(uint16_t(last_recorded_step()));
    case VK_F3: {
        const int s = next_lamp(step, !shift);
        if (s < 0) return {true, SB_ENDSCROLL, 0}; // no such step: the bar's "nothing" code
        return to(uint16_t(s));
    }
    default: return {};
    }
}

bool Key_Analyser(HWND, WPARAM vk, bool shift) {
    const HWND bar = analyser_controls.hStepBar;
    if (!bar) return false;
    const StepKey k = step_key(vk, shift, analyser.CurStep);
    if (!k.taken) return false;
    // The thumb goes into the low word, where Ctl_Analyser reads it.
    Ctl_Analyser(bar, WM_HSCROLL, k.code, MAKELPARAM(k.thumb, bar));
    return true;
}
