// JSON event lines and the UTC times in them.
#include "kivmon/events.h"

#include <cmath>

// Builds the parts of a JSON event line and converts UTC times to and from text. The field makers
// turn each value into text at once and note whether it needs quotes; event_line then joins time,
// event, name and fields in the order given, escaping through json_text. The functions share no
// state, and gmtime_r fills a caller's buffer, so they can be called from several threads.
EventField text_field(const char* key, const std::string& value) { return {key, value, true}; }

EventField number_field(const char* key, int64_t value) { return {key, std::to_string(value), false}; }

EventField decimal_field(const char* key, double value, int decimals) {
    // JSON has no NaN or infinity, so such a value goes out as an unquoted null.
    if (!std::isfinite(value)) return {key, "null", false};
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return {key, text, false};
}

namespace {

std::tm utc(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

} // namespace

std::string iso_time(std::time_t t) {
    const std::tm tm = utc(t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::string iso_time_ms(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    // Rounds down before 1970 too, where plain division would round towards zero. With ms = -1,
    // (-1 - 999) / 1000 gives second -1 and the milliseconds below become -1 + 1000 = 999, never
    // negative.
    const std::time_t secs = std::time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    const std::tm tm = utc(secs);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", int(ms - int64_t(secs) * 1000));
    return text;
}

std::string compact_time(std::time_t t) {
    const std::tm tm = utc(t);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

bool parse_compact_time(const std::string& text, std::time_t* out) {
    if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z') return false;
    // Digits only, which keeps signs and spaces out and means the stoi calls below cannot throw.
    for (size_t i = 0; i < 15; ++i)
        if (i != 8 && (text[i] < '0' || text[i] > '9')) return false;
    auto num = [&text](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    std::tm tm{};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(4, 2) - 1;
    tm.tm_mday = num(6, 2);
    tm.tm_hour = num(9, 2);
    tm.tm_min = num(11, 2);
    tm.tm_sec = num(13, 2);
    if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60)
        return false;
    *out = timegm(&tm);
    return true;
}

std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Unsigned, because a UTF-8 byte from 0x80 up would be negative in a signed char and be
        // escaped as a control character.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string event_line(const std::string& time, const char* event, const std::string& name,
                       std::initializer_list<EventField> fields) {
    std::string line = "{\"time\":" + json_text(time) + ",\"event\":" + json_text(event) + ",\"name\":" + json_text(name);
    for (const EventField& f : fields) {
        line += ",";
        line += json_text(f.key);
        line += ":";
        // A value that is not text goes in unescaped, so whoever fills the field must supply a
        // valid JSON token.
        line += f.text ? json_text(f.value) : f.value;
    }
    return line + "}";
}
