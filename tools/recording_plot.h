// A recording as a picture: the levels of both channels over time, the error lamps as rows below
// them and a clock-time axis, drawn with Qt's painter off screen into a PNG or an SVG file.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct PlotInput {
    std::string title;      // the recording's title (UTF-8)
    bool has_start = false; // the clock time of step 0 is known
    std::time_t start = 0;
    int steps = 0;
    const uint8_t* entries = nullptr; // steps entries of 5 bytes
};

// Writes the picture to path (".png" or ".svg"); false with the reason when it cannot.
bool plot_recording(const PlotInput& in, const std::string& path, std::string* error);
