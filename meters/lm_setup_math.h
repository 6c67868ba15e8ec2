// Level Meter Setup arithmetic: the 20 dB rounding, the limits of the edits, the arrow steps, the
// hold-time text and the commit into the settings. Pure functions; the dialog procedure is LMSETUP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct Settings;

// The five values of the dialog, in the order of its rows.
enum class LmValue { Max, Min, Warn, Hold, Count };

// The dialog's working copies; the settings change only when OK commits them.
struct LmWorking {
    int16_t tempLMyscmax = 0;
    int16_t tempLMyscmin = 0;
    int16_t tempLMyswitch = 0;
    double temphold = 0; // peak hold time in seconds
    int16_t tempovrmax = 0;
};

// The values OK writes into the settings.
struct LmCommit {
    int16_t LMyscmax, LMyscmin, LMyswitch;
    uint16_t HoldCycles, OverMax;
    friend bool operator==(const LmCommit&, const LmCommit&) = default;
};

// Rounding to 20 dB: ((x - 10) / 20) * 20, the division truncating toward zero
// (-25 gives -20, -30 gives -40, -9 gives 0).
int32_t lm_round20(int32_t x);

// The working value taken from a valid integer edit (Max, Min, Warn, Count) when one of the
// arrows is clicked, and when OK is pressed. The levels are rounded to 20 dB first.
int16_t lm_arrow_limit(LmValue value, int32_t x);
int16_t lm_ok_limit(LmValue value, int32_t x);
// The hold time taken from its edit (arrows and OK alike): nothing when x is 0, which leaves the
// working copy as it was; else x limited to 0.2 .. 100 s.
std::optional<double> lm_hold_limit(double x);

// One arrow step of an integer value: 20 dB for the scale, 1 dB for the warning level, 1 for the
// count; a value at its end stays.
int16_t lm_step(LmValue value, int16_t v, bool up);
// One arrow step of the hold time: 0.2 s, the result kept within 0.2 .. 100 s; the up step first
// rounds a value between steps to the nearest one.
double lm_hold_step(double v, bool up);

// The hold time as the edit holds it: a decimal number read from at most 40 characters; a text
// that is no number reads as 0.
double lm_parse_hold(const char* text);
// "%.2f", with a decimal point whatever the locale; buffer of at least 16 characters.
void lm_format_hold(double v, char* buffer, size_t size);

// OK: the scale, the warning level inside it, the hold time in 1/20 s and the count.
LmCommit lm_commit(const LmWorking& w);

// The working copies as the dialog opens: the settings, the hold time in seconds with its
// hundredths (so that opening and confirming keeps e.g. 0.25 s).
LmWorking lm_working(const Settings& s);
// The committed values into the settings; the hold time only for a dialog that has it.
void lm_store(const LmCommit& c, Settings& s, bool hold);
