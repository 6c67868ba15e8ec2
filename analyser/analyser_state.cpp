// The analyser's recording state and its step buffer.
#include "analyser/analyser_state.h"

#include <algorithm>
#include <cstring>

// Holds the one global recording: a reset rebuilds it and presets its entries, and Account_Entry
// folds entries into the maxima and error counts. A smaller level is louder, hence the minimum.
AnalyserState analyser;

void Preset_StepBuffer() {
    for (int i = 0; i < kPresetEntries; ++i) {
        uint8_t* e = step_entry(i);
        e[0] = e[1] = e[2] = e[3] = 0xFF;
        e[4] = 0;
    }
}

void Clear_Statistics() {
    analyser.MaxLevelL = analyser.MaxLevelR = kNoStepData;
    std::memset(analyser.ErrCount, 0, sizeof analyser.ErrCount);
}

void reset_analyser_state() {
    // This zeroes the buffer, and zero would read as the loudest level, so the preset must follow.
    analyser = AnalyserState{};
    Preset_StepBuffer();
}

void Account_Entry(const uint8_t* entry) {
    const uint16_t left = uint16_t(entry[0] << 8 | entry[1]);
    const uint16_t right = uint16_t(entry[2] << 8 | entry[3]);
    analyser.MaxLevelL = std::min(analyser.MaxLevelL, left);
    analyser.MaxLevelR = std::min(analyser.MaxLevelR, right);
    for (int bit = 0; bit < kErrorBits; ++bit)
        if (entry[4] & (1 << bit)) ++analyser.ErrCount[bit];
}
