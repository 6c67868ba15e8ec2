// Event lines: one JSON object per line with the time (ISO 8601, UTC), the event and the monitor's
// name, then the event's own fields. kivmon logs them as they happen; kivtool events prints the
// events of a recording in the same form.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <string>

struct EventField {
    const char* key;
    std::string value;
    bool text; // a JSON string (quoted and escaped); otherwise a number, true, false or null
};
EventField text_field(const char* key, const std::string& value);
EventField number_field(const char* key, int64_t value);
EventField decimal_field(const char* key, double value, int decimals);

// "2027-01-01T01:14:06Z", and with milliseconds "2027-01-01T01:14:06.123Z".
std::string iso_time(std::time_t t);
std::string iso_time_ms(std::chrono::system_clock::time_point t);
// "20270101T011406Z", as in a recording's file name.
std::string compact_time(std::time_t t);
// The time of a compact UTC time text; false when text is not one.
bool parse_compact_time(const std::string& text, std::time_t* out);

// A JSON string literal of text (UTF-8 passes as it is).
std::string json_text(const std::string& text);
// {"time":...,"event":...,"name":...,fields...} without the line end.
std::string event_line(const std::string& time, const char* event, const std::string& name,
                       std::initializer_list<EventField> fields);
