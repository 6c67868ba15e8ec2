// Level Meter Setup arithmetic: 20 dB rounding, limits, arrow steps, hold-time text and commit.
#include "meters/lm_setup_math.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace {

// Feeds tables of inputs to the arithmetic of Level Meter Setup and compares the results, with
// many rows at or just beyond a limit. No dialog is needed: the functions take plain values, and
// working() builds the set that lm_commit() turns into the final one. The last test chains text
// parsing, the hold limit and the commit, so that rounding errors between the stages would show.
TEST(LmRound20, TruncatesTowardZero) {
    struct Case { int32_t x, want; };
    // The rows fit subtracting 10, dividing by 20 toward zero and multiplying by 20: -30 gives -40
    // / 20 = -2, so -40, while 29 gives 19 / 20 = 0. At INT32_MIN that subtraction would not fit
    // in 32 bits.
    const Case cases[] = {
        {-25, -20}, {-30, -40}, {-9, 0},     {0, 0},       {9, 0},       {29, 0},
        {30, 20},   {-10, -20}, {-15, -20}, {-29, -20},   {-31, -40},   {-160, -160},
        {-170, -180}, {INT32_MIN, -2147483640}, {INT32_MAX, 2147483620},
    };
    for (const Case& c : cases) EXPECT_EQ(lm_round20(c.x), c.want) << c.x;
}

struct LimitCase {
    LmValue value;
    int32_t typed;
    int16_t arrow, ok;
};
TEST(LmLimits, ArrowAndOkReadings) {
    // For Max the arrow reading ends at -160 but the OK reading at -140, which leaves 20 dB for a
    // minimum below it. A typed minimum of 0 is read as -20 for the arrows and as 0 for OK. Both
    // are rounded to 20 dB, while the warning keeps single dB. The limit must apply before the
    // value is narrowed to 16 bits: 100000 gives 0.
    const LimitCase cases[] = {
        {LmValue::Max, -15, -20, -20},    {LmValue::Max, -160, -160, -140}, {LmValue::Max, -200, -160, -140},
        {LmValue::Max, 5, 0, 0},          {LmValue::Max, 40, 0, 0},         {LmValue::Max, 100000, 0, 0},
        {LmValue::Min, -10, -20, -20},    {LmValue::Min, 0, -20, 0},        {LmValue::Min, -500, -160, -160},
        {LmValue::Min, -85, -80, -80},    {LmValue::Warn, -5, -5, -5},      {LmValue::Warn, 3, 0, 0},
        {LmValue::Warn, -161, -160, -160}, {LmValue::Warn, -33, -33, -33},  {LmValue::Count, 0, 1, 1},
        {LmValue::Count, 21, 20, 20},     {LmValue::Count, -4, 1, 1},       {LmValue::Count, 7, 7, 7},
        {LmValue::Count, INT32_MIN, 1, 1},
    };
    for (const LimitCase& c : cases) {
        EXPECT_EQ(lm_arrow_limit(c.value, c.typed), c.arrow) << int(c.value) << " typed " << c.typed;
        EXPECT_EQ(lm_ok_limit(c.value, c.typed), c.ok) << int(c.value) << " typed " << c.typed;
    }
}

TEST(LmLimits, HoldTimeZeroKeepsTheWorkingCopy) {
    struct Case { double x; std::optional<double> want; };
    // No value comes back for zero, negative zero included. Other inputs are held within 0.2 to
    // 100 but not moved to a step, so 0.25 stays 0.25.
    const Case cases[] = {{0, std::nullopt}, {-0.0, std::nullopt}, {0.25, 0.25}, {0.1, 0.2},
                          {-3, 0.2},         {100, 100},           {250, 100},   {2.1, 2.1}};
    for (const Case& c : cases) EXPECT_EQ(lm_hold_limit(c.x), c.want) << c.x;
}

TEST(LmSteps, IntegerArrowsStopAtTheirEnds) {
    struct Case { LmValue value; int16_t v, up, down; };
    // Max steps down no further than -140 and Min steps up no further than -20. A value already
    // beyond that end, Max at -160 or Min at 0, stays where it is instead of jumping back.
    const Case cases[] = {
        {LmValue::Max, 0, 0, -20},        {LmValue::Max, -20, 0, -40},     {LmValue::Max, -120, -100, -140},
        {LmValue::Max, -140, -120, -140}, {LmValue::Max, -160, -140, -160},
        {LmValue::Min, -20, -20, -40},    {LmValue::Min, -40, -20, -60},   {LmValue::Min, -140, -120, -160},
        {LmValue::Min, -160, -140, -160}, {LmValue::Min, 0, 0, -20},
        {LmValue::Warn, 0, 0, -1},        {LmValue::Warn, -1, 0, -2},      {LmValue::Warn, -160, -159, -160},
        {LmValue::Count, 20, 20, 19},     {LmValue::Count, 1, 2, 1},       {LmValue::Count, 2, 3, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lm_step(c.value, c.v, true), c.up) << int(c.value) << " from " << c.v;
        EXPECT_EQ(lm_step(c.value, c.v, false), c.down) << int(c.value) << " from " << c.v;
    }
}

TEST(LmSteps, HoldTimeStepsOfAFifth) {
    struct Case { double v, up, down; };
    // The rows fit rounding to the nearest fifth, halves up, before stepping: 2.10 counts as 11
    // fifths, so up gives 12 (2.40) and down gives 10 (2.00). The lowest step is 0.20, but a hold
    // time of zero stays zero going down.
    const Case cases[] = {
        {2.00, 2.20, 1.80}, {2.10, 2.40, 2.00}, {100.00, 100.00, 99.80}, {0.20, 0.40, 0.20},
        {0.25, 0.40, 0.20}, {0.00, 0.20, 0.00}, {99.90, 100.00, 99.80},  {0.30, 0.60, 0.20},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(lm_hold_step(c.v, true), c.up) << c.v;
        EXPECT_DOUBLE_EQ(lm_hold_step(c.v, false), c.down) << c.v;
    }
}

TEST(LmHoldText, ParsesADecimalNumberOrZero) {
    struct Case { const char* text; double want; };
    // Reading stops at the first character that cannot continue the number, so a comma ends it and
    // "2,5" gives 2. The word nan, which strtod would accept, has to give 0.
    const Case cases[] = {
        {"2.00", 2.0}, {" 0.25", 0.25}, {"+1.5", 1.5}, {"-3", -3}, {"2.5 s", 2.5}, {"abc", 0},
        {"", 0},       {"2,5", 2},      {"nan", 0},    {"+-1", 0}, {".5", 0.5},   {"1e1", 10},
        // only the first 40 characters count: 39 spaces, then "7" as the 40th, then "9"
        {"                                       79", 7},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(lm_parse_hold(c.text), c.want) << '"' << c.text << '"';
}

TEST(LmHoldText, FormatsWithTwoDecimalsWhateverTheLocale) {
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // a comma locale where installed; the text must not change
    struct Case { double v; const char* want; };
    const Case cases[] = {{2.0, "2.00"}, {0.25, "0.25"}, {100, "100.00"}, {2.2, "2.20"}, {0, "0.00"}, {3276.75, "3276.75"}};
    for (const Case& c : cases) {
        char text[24];
        lm_format_hold(c.v, text, sizeof text);
        EXPECT_STREQ(text, c.want);
    }
    // The size includes the terminating zero, so of "100.00" only three characters fit.
    char small[4];
    lm_format_hold(100, small, sizeof small);
    EXPECT_STREQ(small, "100");
    // The locale belongs to the whole process, so it is set back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, "C");
}

// Same order as the fields in the expected LmCommit rows, but hold is in seconds here and in
// cycles there.
LmWorking working(int16_t max, int16_t min, int16_t warn, double hold, int16_t count) {
    LmWorking w;
    w.tempLMyscmax = max;
    w.tempLMyscmin = min;
    w.tempLMyswitch = warn;
    w.temphold = hold;
    w.tempovrmax = count;
    return w;
}

TEST(LmCommit, KeepsTheScaleAndWarningInOrder) {
    struct Case { LmWorking w; LmCommit want; };
    // Hold times become 20 cycles a second, so 0.25 gives 5. The minimum is settled before the
    // warning is limited: with maximum -140 and minimum -60, the minimum becomes -160 and the
    // warning -150 stays. Limited against the old -60, it would have been raised.
    const Case cases[] = {
        {working(0, -80, -10, 2.0, 2), {0, -80, -10, 40, 2}},
        {working(0, -20, -10, 2.0, 2), {0, -20, -10, 40, 2}},       // minimum typed -10, rounded to -20
        {working(-80, -80, -10, 2.0, 2), {-80, -100, -80, 40, 2}},  // minimum at the maximum: 20 dB below
        {working(-20, -80, -5, 2.0, 2), {-20, -80, -20, 40, 2}},    // warning above the maximum
        {working(0, -60, -100, 2.0, 2), {0, -60, -60, 40, 2}},      // warning below the minimum
        {working(-140, -60, -150, 2.0, 2), {-140, -160, -150, 40, 2}},
        {working(0, -160, 0, 0.25, 1), {0, -160, 0, 5, 1}},
        {working(0, -80, -10, 100.0, 20), {0, -80, -10, 2000, 20}},
        {working(0, -80, -10, 0.2, 2), {0, -80, -10, 4, 2}},
        {working(0, -85, -10, 2.2, 2), {0, -80, -10, 44, 2}},        // an unrounded minimum from the file
        {working(0, -80, -10, 0.0, 2), {0, -80, -10, 0, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(lm_commit(c.w), c.want) << c.w.tempLMyscmax << " " << c.w.tempLMyscmin;
}

TEST(LmCommit, HoldTimesOfTwoDecimalsGiveExactCycles) {
    // trunc(seconds * 20) must not lose a cycle to binary rounding for any typed hundredth
    for (int k = 20; k <= 10000; ++k) {
        std::string text = std::to_string(k / 100) + "." + (k % 100 < 10 ? "0" : "") + std::to_string(k % 100);
        // The limit's result can be dereferenced because k starts at 20, so the text is never
        // zero.
        LmWorking w = working(0, -80, -10, *lm_hold_limit(lm_parse_hold(text.c_str())), 2);
        ASSERT_EQ(lm_commit(w).HoldCycles, k / 5) << text;
    }
}

} // namespace
