// Sample numbers and times of day as texts, and back.
#include "chstatus/value_text.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of rows through Value_Text and Text_Value and compares each result with a fixed
// expectation; the last test feeds the output of the first function to the second. Form 0 shows
// the lowest eight decimal digits in pairs, while form 1 takes the number as hundredths of a
// second and shows a time of day. Out of range the two differ: form 0 drops the top digits, form 1
// writes "Error".
struct ToText {
    uint32_t value;
    uint16_t timeformat;
    const char* want;
};

TEST(ValueText, Formats) {
    // In form 1, 4523 is 45 * 100 + 23, hence 45 seconds and 23 hundredths.
    const ToText cases[] = {
        {12345678, 0, "12:34:56:78"},   {0, 0, "00:00:00:00"},          {99999999, 0, "99:99:99:99"},
        {100000000, 0, "00:00:00:00"},  {4294967295u, 0, "94:96:72:95"}, // top digits dropped
        {4523, 1, "00h00m45s23"},       {0, 1, "00h00m00s00"},          {8639999, 1, "23h59m59s99"},
        {360000, 1, "01h00m00s00"},     {8640000, 1, "Error"},          // 24 hours
        {21600000, 1, "Error"},         // 60 hours: no wrap to 00h
        {4294967295u, 1, "Error"},
    };
    for (const ToText& c : cases) {
        char text[24];
        Value_Text(c.value, text, c.timeformat);
        EXPECT_STREQ(text, c.want) << c.value << " form " << c.timeformat;
    }
}

struct ToValue {
    const char* text;
    uint16_t timeformat;
    uint32_t want;
};

TEST(TextValue, ParsesAndChecksRanges) {
    // Four groups of digits are needed, and text after the fourth is ignored. The groups 7, 8, 9
    // and 10 give 7 * 1000000 + 8 * 10000 + 9 * 100 + 10 = 7080910.
    const ToValue cases[] = {
        {"23h59m59s99", 1, 8639999},
        {"01h02m03s04", 1, 372304},
        {"00h00m00s100", 1, TEXT_VALUE_BAD}, // two digits per group: 100 would carry
        {"24h00m00s00", 1, TEXT_VALUE_BAD},
        {"00h60m00s00", 1, TEXT_VALUE_BAD},
        {"00h00m60s00", 1, TEXT_VALUE_BAD},
        {"00h00m00s101", 1, TEXT_VALUE_BAD},
        {"12:34:56:78", 0, 12345678},
        {"12:34:56:100", 0, TEXT_VALUE_BAD},
        {"23:59:59:100", 0, TEXT_VALUE_BAD},
        {"99:99:99:99", 0, 99999999},
        {"100:0:0:0", 0, TEXT_VALUE_BAD},
        {"100:00:00:00", 0, TEXT_VALUE_BAD},
        {"12:34:56:101", 0, TEXT_VALUE_BAD},
        {"1 2 3", 0, TEXT_VALUE_BAD},
        {"1 2 3 ", 0, TEXT_VALUE_BAD},
        {"", 0, TEXT_VALUE_BAD},
        {"no digits", 1, TEXT_VALUE_BAD},
        {"  7-8-9-10 ", 0, 7080910},
        {"12:34:56:78 and 99 more", 0, 12345678},
        {"99999999999999999999:1:1:1", 0, TEXT_VALUE_BAD}, // a long run must not wrap into range
        {"0000000000000000000012:1:1:1", 0, 12010101},     // leading zeros are just zeros
    };
    for (const ToValue& c : cases) EXPECT_EQ(Text_Value(c.text, c.timeformat), c.want) << '"' << c.text << '"';
    EXPECT_EQ(Text_Value(nullptr, 0), TEXT_VALUE_BAD);
}

TEST(TextValue, ReadsBackWhatValueTextWrites) {
    for (uint16_t form : {0, 1})
        for (uint32_t v : {0u, 1u, 4523u, 372304u, 8639999u, 12345678u, 99999999u}) {
            // Form 1 writes "Error" from 8640000 on, which holds no number to read back.
            if (form == 1 && v > 8639999u) continue;
            char text[24];
            Value_Text(v, text, form);
            EXPECT_EQ(Text_Value(text, form), v) << text;
        }
}

} // namespace
