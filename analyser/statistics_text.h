// The statistics as texts, for the report and the statistics dialog: the file state, the term
// and the maximum levels.
#pragma once

#include <cstdint>
#include <string>

// "Data acquisition is still running!" while recording, "Data are still not saved!" for unsaved
// data, otherwise the file's full path.
std::string Statistics_FileText();
// Completed steps as hours:minutes:seconds, "%01d:%02d:%02d": 125 reads 0:02:05.
std::string Statistics_TermText(uint16_t term);
// A maximum level: "UFL" above 6000 (below -150 dB or no data), else its dB value with one
// decimal, a value above -0.06 dB reading 0.0dB.
std::string Statistics_LevelText(uint16_t level);
