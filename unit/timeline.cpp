// JSON-lines writer of the timeline.
#include "unit/timeline.h"

#include <cmath>

namespace unit {

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        // Where char is signed, a byte of 0x80 or more would be negative and pass the < 0x20 test
        // below; unsigned, it is copied through unchanged, so UTF-8 text survives.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

// The object stays open in text_, so fields can be added in any order after "ev"; line() appends
// the closing brace to a copy.
Event::Event(double t, const char* ev) {
    char buf[48];
    snprintf(buf, sizeof buf, "{\"t\":%.6f", t);
    text_ = buf;
    field("ev") += json_string(ev);
}

// The caller must append exactly one JSON value to the returned text, or the object is malformed.
std::string& Event::field(const char* key) {
    text_ += ',';
    text_ += json_string(key);
    text_ += ':';
    return text_;
}

Event& Event::num(const char* key, double v) {
    char buf[48];
    // JSON has no NaN or infinity, so these are written as 0.000.
    snprintf(buf, sizeof buf, "%.3f", std::isfinite(v) ? v : 0.0);
    field(key) += buf;
    return *this;
}

Event& Event::integer(const char* key, long long v) {
    field(key) += std::to_string(v);
    return *this;
}

Event& Event::str(const char* key, const std::string& v) {
    field(key) += json_string(v);
    return *this;
}

Event& Event::boolean(const char* key, bool v) {
    field(key) += v ? "true" : "false";
    return *this;
}

Event& Event::hex(const char* key, const uint8_t* data, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string h;
    h.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // High nibble first: 0x1f gives "1f".
        h += digits[data[i] >> 4];
        h += digits[data[i] & 15];
    }
    return str(key, h);
}

Timeline::~Timeline() {
    if (f_) fclose(f_);
}

bool Timeline::open(const std::string& path) {
    if (path.empty()) return true;
    // Mode "w" empties an existing file.
    f_ = fopen(path.c_str(), "w");
    return f_ != nullptr;
}

void Timeline::write(const Event& e) {
    // Callers may write without checking enabled() first.
    if (!f_) return;
    std::string l = e.line();
    l += '\n';
    fwrite(l.data(), 1, l.size(), f_);
    fflush(f_);
}

} // namespace unit
