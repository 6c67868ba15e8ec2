// The program icon "DSP": a small meter face with two bars.
#include "resources/kiv1_resources.h"

namespace {

// Holds the program icon as XPM text and publishes it under the name "DSP". The first string
// promises 32 columns, 32 rows, 5 colours and 1 character per pixel, so exactly five colour lines
// and 32 rows of 32 characters must follow. Red tops on green columns draw the bars, and the last
// two rows use the colour None, so they are transparent.
const char* const kDspXpm[] = {
    "32 32 5 1",
    "  c None",
    ". c #000000",
    "g c #00DC00",
    "r c #FF0000",
    "w c #C0C0C0",
    "................................",
    ".wwwwwwwwwwwwwwwwwwwwwwwwwwwwww.",
    ".w............................w.",
    ".w.rrrr..rrrr........rrrr.....w.",
    ".w.rrrr..rrrr........rrrr.....w.",
    ".w.rrrr..rrrr..rrrr..rrrr.....w.",
    ".w.gggg..gggg..rrrr..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w.gggg..gggg..gggg..gggg.....w.",
    ".w............................w.",
    ".wwwwwwwwwwwwwwwwwwwwwwwwwwwwww.",
    ".w............................w.",
    ".wwwwwwwwwwwwwwwwwwwwwwwwwwwwww.",
    "................................",
    "                                ",
    "                                ",
};

} // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// lookup tables in other files could not link to it.
const res::IconResource kiv1_dsp_icon = {"DSP", kDspXpm};
