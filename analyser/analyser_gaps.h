// The steps of a recording during which no record came (gaps), as marks over the analyser's page:
// a band over the graph's columns of each run of them in the view, and their total time as a note
// beside the graph. Pure functions of the recording and the last paint's layout.
#pragma once

#include "analyser/analyser_layout.h"
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

// A gap is a completed step (below Term) whose two levels are 65535: no record came in it.
bool Step_IsGap(const uint8_t* step_buffer, uint16_t Term, long step);

// A band is never narrower than this, so that a one-step gap shows at any scale.
constexpr int kMinGapBandWidth = 3;

struct GapMarks {
    // In client coordinates: over every graph strip, from row 0's top to the right level strip's
    // bottom, from the first step's column to the end of the last one's; bands that would touch
    // are one.
    std::vector<RECT> bands;
    long seconds = 0; // gap steps of the whole recording, in the view or not
};
GapMarks Gap_Marks(const AnalyserLayout& g, const uint8_t* step_buffer, uint16_t Term, uint16_t ViewStart,
                   uint16_t ViewEnd);

// The note of the total: "No data" over "0:00:12".
std::string Gap_Note(long seconds);

// Where the note stands, in client coordinates: in the time band, between the last minute text
// (time_width: the width of "0:00:00" in the display font) and the graph's right edge, where the
// page writes nothing. Empty when that space is gone.
RECT Gap_NoteBox(const AnalyserLayout& g, uint16_t ViewStart, uint16_t ViewEnd, int time_width);
