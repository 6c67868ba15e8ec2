// A recording's start from its name or its date and time text.
#include "tools/recording_time.h"

#include "kivmon/events.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

bool recording_start(const char* path, const char* date_time, std::time_t* start) {
    std::string name = path;
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".erl") == 0) name.resize(name.size() - 4);
    if (const size_t dash = name.rfind('-'); dash != std::string::npos && parse_compact_time(name.substr(dash + 1), start))
        return true;
    int day, month, year, hour, minute;
    char end;
    if (std::sscanf(date_time, "%2d.%2d.%3d, %2d:%2d%c", &day, &month, &year, &hour, &minute, &end) != 5) return false;
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || hour > 23 || minute > 59) return false;
    std::tm tm{};
    // Two digits of the year: 70 ... 99 are the 1900s, 0 ... 69 the 2000s; three digits count from 1900.
    tm.tm_year = year >= 100 ? year : year < 70 ? year + 100 : year;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == std::time_t(-1)) return false;
    *start = t;
    return true;
}
