// Step navigation of a stopped recording: the step bar's scroll codes move the current step, the
// graph's 300-step window follows it by whole minutes. Pure.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct StepMove {
    bool moved = false;        // the code is one that moves the step (the step is drawn)
    bool window_moved = false; // the window changed (the graph is redrawn)
    uint16_t step = 0, ViewStart = 0, ViewEnd = 300;
};
// One scroll code (SB_LINELEFT ... SB_THUMBTRACK; others change nothing) from step with the
// window ViewStart ... ViewEnd; thumb: the thumb's position for the thumb codes.
StepMove step_move(uint16_t step, uint16_t ViewStart, uint16_t ViewEnd, WPARAM code, uint16_t thumb);
