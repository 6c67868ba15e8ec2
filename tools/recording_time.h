// When a recording began: from its file name as kivmon writes it (NAME-YYYYMMDDTHHMMSSZ.erl,
// UTC to the second), else from its date and time text ("dd.mm.yy, h:mm", local time).
#pragma once

#include <ctime>

// false when neither tells.
bool recording_start(const char* path, const char* date_time, std::time_t* start);
