// The figures of a recording's statistics as the statistics dialog, the report and kivtool
// write them.
#pragma once

#include <cstdint>
#include <string>

// Hours, minutes and seconds: "%01d:%02d:%02d" (125 steps read "0:02:05").
std::string Term_Text(uint16_t term);
// A maximum level: "UFL" above 6000 (below -150 dB, or no data); else value / -40 as "%.1fdB",
// where anything above -0.06 dB reads 0.0dB.
std::string MaxLevel_Text(uint16_t level);
// The recording's file as the dialog and the report name it: "Data acquisition is still
// running!" while recording, "Data are still not saved!" for unsaved data, else the full path.
std::string FileState_Text();
