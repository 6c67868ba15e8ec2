// Walking through a recording by keys and the wheel: each key stands for one of the step bar's
// own scroll codes, so a key does exactly what the bar does.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct StepKey {
    bool taken = false; // the key walks the recording
    WPARAM code = 0;    // the step bar's scroll code
    uint16_t thumb = 0; // the thumb position for SB_THUMBPOSITION
};
// Left/Right one step, Page Up/Down a page, Home the start, End the last step that holds data,
// F3 (Shift+F3) the next (previous) step from step with any error lamp; a key without a step to go
// to is taken and changes nothing. Reads the step buffer.
StepKey step_key(WPARAM vk, bool shift, uint16_t step);
// The key on the analyser's or the file viewer's step bar; false when the key is not one of them
// or there is no step bar.
bool Key_Analyser(HWND hWnd, WPARAM vk, bool shift);
