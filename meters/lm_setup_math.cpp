// Level Meter Setup arithmetic: rounding, limits, arrow steps, the hold-time text and the commit.
#include "meters/lm_setup_math.h"

#include "base/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Brings the dialog's values into range in two stages. While editing, each value is limited on its
// own by the table in reading, and the arrows step it from there. At the commit the values are
// fitted to each other: the maximum stands, the minimum gives way to it, and the warning level is
// moved between the two. Hold times are seconds in the working copy and twentieths of a second in
// the settings.
int16_t clamp16(int64_t x, int16_t lo, int16_t hi) { return int16_t(std::clamp<int64_t>(x, lo, hi)); }

// Integer edits: whether the text is rounded to 20 dB, and the limits of an arrow click and of OK.
struct Reading {
    bool round20;
    int16_t arrow_lo, arrow_hi;
    int16_t ok_lo, ok_hi;
};
// OK accepts a minimum up to 0 although its arrow stops at -20, because lm_commit pulls it below
// the maximum afterwards. Hold is no integer edit and gets the full 16-bit range.
Reading reading(LmValue value) {
    switch (value) {
    case LmValue::Max: return {true, -160, 0, -140, 0};
    case LmValue::Min: return {true, -160, -20, -160, 0};
    case LmValue::Warn: return {false, -160, 0, -160, 0};
    case LmValue::Count: return {false, 1, 20, 1, 20};
    case LmValue::Hold: break;
    }
    return {false, INT16_MIN, INT16_MAX, INT16_MIN, INT16_MAX};
}

// Taking off 10 before the truncating division rounds values of 0 and below to the nearest step,
// halves downward. The 64-bit type keeps the subtraction from overflowing near the lowest 32-bit
// input.
int64_t round20(int64_t x) { return (x - 10) / 20 * 20; }

int16_t limit(LmValue value, int32_t x, bool ok) {
    Reading r = reading(value);
    int64_t v = r.round20 ? round20(x) : x;
    // Clamping follows rounding, so -170 becomes -180 and then -160; the limits of rounded values
    // are themselves multiples of 20.
    return ok ? clamp16(v, r.ok_lo, r.ok_hi) : clamp16(v, r.arrow_lo, r.arrow_hi);
}

} // namespace

int32_t lm_round20(int32_t x) { return int32_t(round20(x)); }

int16_t lm_arrow_limit(LmValue value, int32_t x) { return limit(value, x, false); }
int16_t lm_ok_limit(LmValue value, int32_t x) { return limit(value, x, true); }

std::optional<double> lm_hold_limit(double x) {
    // NaN is refused here because std::clamp would pass it through. Negative times are not refused
    // but become 0.2.
    if (x == 0 || std::isnan(x)) return std::nullopt;
    return std::clamp(x, 0.2, 100.0);
}

int16_t lm_step(LmValue value, int16_t v, bool up) {
    switch (value) {
    case LmValue::Max:
        // For multiples of 20 this moves exactly one step: -40 / 20 + 1 is -1, giving -20.
        if (up) return v < 0 ? int16_t((v / 20 + 1) * 20) : v;
        return v > -140 ? int16_t((v / 20 - 1) * 20) : v;
    case LmValue::Min:
        if (up) return v < -20 ? int16_t((v / 20 + 1) * 20) : v;
        return v > -160 ? int16_t((v / 20 - 1) * 20) : v;
    case LmValue::Warn:
        if (up) return v < 0 ? int16_t(v + 1) : v;
        return v > -160 ? int16_t(v - 1) : v;
    case LmValue::Count:
        if (up) return v < 20 ? int16_t(v + 1) : v;
        return v > 1 ? int16_t(v - 1) : v;
    case LmValue::Hold: break;
    }
    return v;
}

// A step never leaves 0.2 .. 100 s: rounding to the nearest step first would take 0.25 down to 0
// and 99.9 up to 100.2.
double lm_hold_step(double v, bool up) {
    // Works in fifths of a second: 1.0 gives floor(6.5) / 5 = 1.2 going up and floor(4.5) / 5 =
    // 0.8 going down.
    if (up) return v < 100 ? std::min(100.0, std::floor(5 * v + 1.5) / 5) : v;
    return v > 0.2 ? std::max(0.2, std::floor(5 * v - 0.5) / 5) : v;
}

double lm_parse_hold(const char* text) {
    if (!text) return 0;
    const char* end = text + strnlen(text, 40);
    const char* p = text;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')) ++p;
    if (p < end && *p == '+') {
        ++p;
        // std::from_chars takes a minus but no plus, so the plus is skipped by hand; without this
        // test "+-5" would read as -5.
        if (p < end && (*p == '+' || *p == '-')) return 0;
    }
    double v = 0;
    // Text after the number is ignored, so "2.5 s" reads as 2.5.
    auto [rest, ec] = std::from_chars(p, end, v, std::chars_format::general);
    (void)rest;
    if (ec != std::errc() || std::isnan(v)) return 0;
    return v;
}

void lm_format_hold(double v, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    char text[400]; // room for the largest double in fixed notation
    auto [end, ec] = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, 2);
    if (ec != std::errc()) end = text;
    *end = '\0';
    size_t n = std::min(size - 1, size_t(end - text));
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

LmCommit lm_commit(const LmWorking& w) {
    LmCommit c{};
    c.LMyscmax = w.tempLMyscmax;
    int64_t min = round20(w.tempLMyscmin);
    // A maximum of -40 with a minimum of 0 gives -60. The floor of -160 is applied last and wins
    // over the 20 dB distance.
    if (min > c.LMyscmax - 20) min = c.LMyscmax - 20;
    if (min < -160) min = -160;
    c.LMyscmin = clamp16(min, INT16_MIN, INT16_MAX);
    int16_t warn = w.tempLMyswitch;
    if (warn > c.LMyscmax) warn = c.LMyscmax;
    if (warn < c.LMyscmin) warn = c.LMyscmin;
    c.LMyswitch = warn;
    // NaN and out-of-range values must go before the cast, whose result would otherwise be
    // undefined. 0.25 s becomes 5 cycles, and lm_working turns 5 back into 0.25.
    double cycles = std::isnan(w.temphold) ? 0 : std::clamp(w.temphold * 20, 0.0, 65535.0);
    c.HoldCycles = uint16_t(cycles); // truncated
    c.OverMax = uint16_t(w.tempovrmax);
    return c;
}

LmWorking lm_working(const Settings& s) {
    LmWorking w;
    w.tempLMyscmax = s.LMyscmax;
    w.tempLMyscmin = s.LMyscmin;
    w.tempLMyswitch = s.LMyswitch;
    w.tempovrmax = int16_t(s.OverMax);
    w.temphold = s.HoldCycles / 20.0;
    return w;
}

void lm_store(const LmCommit& c, Settings& s, bool hold) {
    s.LMyscmax = c.LMyscmax;
    s.LMyscmin = c.LMyscmin;
    s.LMyswitch = c.LMyswitch;
    if (hold) s.HoldCycles = c.HoldCycles;
    s.OverMax = c.OverMax;
}
