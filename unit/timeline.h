// The unit's timeline: one JSON object per line with the seconds since the start ("t") and the
// event ("ev"), flushed line by line so that a reader sees it at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <concepts>
#include <string>
#include <vector>

namespace unit {

class Event {
public:
    Event(double t, const char* ev);
    Event& num(const char* key, double v);
    Event& integer(const char* key, long long v);
    // Counts and sizes; none of them comes near the range of long long.
    template <std::unsigned_integral T>
    Event& integer(const char* key, T v) { return integer(key, static_cast<long long>(v)); }
    Event& str(const char* key, const std::string& v);
    Event& boolean(const char* key, bool v);
    Event& hex(const char* key, const uint8_t* data, size_t n);
    std::string line() const { return text_ + "}"; }

private:
    std::string& field(const char* key); // appends ,"key": and returns the text

    std::string text_;
};

class Timeline {
public:
    ~Timeline();
    bool open(const std::string& path); // empty path: no timeline
    // Whether events are written: the frequent ones are not even made without a timeline.
    bool enabled() const { return f_ != nullptr; }
    void write(const Event& e);

private:
    FILE* f_ = nullptr;
};

std::string json_string(const std::string& s);

} // namespace unit
