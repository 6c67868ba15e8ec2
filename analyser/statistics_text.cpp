// Texts of the statistics figures.
#include "analyser/statistics_text.h"

#include "analyser/analyser_state.h"
#include "base/file_state.h"

#include <cstdio>
#include <cstring>

// Turns raw statistics and the file state into display text, so that dialog and report read alike.
std::string Term_Text(uint16_t term) {
    char text[16];
    std::snprintf(text, sizeof text, "%01d:%02d:%02d", term / 3600, term % 3600 / 60, term % 60);
    return text;
}

std::string MaxLevel_Text(uint16_t level) {
    if (level > 6000) return "UFL";
    float d = float(level) / -40.0f;
    // Level 0 needs this too: its division gives negative zero. Level 3 (-0.075) passes and reads
    // -0.1dB.
    if (d > -0.06f) d = 0; // so that 1 and 2 (-0.025, -0.05 dB) do not read -0.0dB and -0.1dB
    char text[16];
    std::snprintf(text, sizeof text, "%.1fdB", double(d));
    return text;
}

std::string FileState_Text() {
    // Tested first, so a running recording hides the unsaved notice.
    if (analyser.AcqState == kAcqRunning) return "Data acquisition is still running!";
    if (files.ErlNotSaved) return "Data are still not saved!";
    return std::string(files.CurPathName, strnlen(files.CurPathName, sizeof files.CurPathName));
}
