// The analyser's recording as an error and level file: the header texts and the step entries
// read into and written from the recording state, with the statistics of every entry read.
#pragma once

#include "analyser/erl_format.h"

#include <string>

// The header texts of the current recording: Title, the analyser's comment, DateTime, Source,
// OverText.
ErlHeader Current_ErlHeader();
// Empties the five texts, then reads the header into them.
ErlHeaderRead Read_ErlHeaderFields(const ByteSource& next);
// Reads the body into the step buffer and accounts every entry read (from the statistics that
// a reset leaves); Term becomes the number of entries.
ErlBodyRead Load_ErlData(const ByteSource& next);
// Appends the body: the entries up to the last one with data.
void Write_ErlData(std::string& out);
