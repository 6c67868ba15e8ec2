// The 8-bit texts on a UTF-8 screen.
#include "platform/core/ansi_text.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiText, ConvertsToUtf8) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"Level II, \xB1" "1000 ppm", "Level II, \xC2\xB1" "1000 ppm"},
        {"plain ASCII", "plain ASCII"},
        {"", ""},
        {"\x80", "\xE2\x82\xAC"},      // euro sign
        {"\x92", "\xE2\x80\x99"},      // right single quote
        {"\x81\x9D", "\xC2\x81\xC2\x9D"}, // unassigned: the control character of that number
        {"\xA0\xE9\xFF", "\xC2\xA0\xC3\xA9\xC3\xBF"},
    };
    for (const Case& c : cases) EXPECT_EQ(ansi_to_utf8(c.in), c.want) << c.in;
}

TEST(AnsiText, HonoursTheLength) {
    EXPECT_EQ(ansi_to_utf8("\xB1" "50 ppm", 3), "\xC2\xB1" "50");
    EXPECT_EQ(ansi_to_utf8("a\0b", 3), std::string("a\0b", 3));
    EXPECT_EQ(ansi_to_utf8(nullptr), "");
}

} // namespace
