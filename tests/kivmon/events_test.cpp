// Event lines: the UTC times, the JSON texts and the order of the fields.
#include "kivmon/events.h"

#include <gtest/gtest.h>

namespace {

TEST(KivmonEvents, TimesAreUtcInIso8601AndInFileNames) {
    EXPECT_EQ(iso_time(1798765200), "2027-01-01T01:00:00Z");
    // The time point counts milliseconds since the epoch: 1798765200123 is the second 1798765200
    // checked above plus 123 ms, hence ".123".
    EXPECT_EQ(iso_time_ms(std::chrono::system_clock::time_point(std::chrono::milliseconds(1798765200123))),
              "2027-01-01T01:00:00.123Z");
    EXPECT_EQ(compact_time(1798765200), "20270101T010000Z");
    std::time_t t = 0;
    ASSERT_TRUE(parse_compact_time("20270101T010000Z", &t));
    EXPECT_EQ(t, 1798765200);
    // In order: no closing Z, a letter l in place of a digit, month 13, hour 25, and nothing at
    // all.
    for (const char* bad : {"20270101T010000", "2027010lT010000Z", "20271301T010000Z", "20270101T250000Z", ""})
        EXPECT_FALSE(parse_compact_time(bad, &t)) << bad;
}

TEST(KivmonEvents, ALineCarriesTimeEventNameAndItsFields) {
    // 2.25 is exact in binary, so one decimal is a tie, and the expected 2.2 ends in the even
    // digit.
    EXPECT_EQ(event_line("2027-01-01T01:00:00Z", "error_start", "rack \"1\"",
                         {text_field("error", "crc"), number_field("step", 12), decimal_field("lost_seconds", 2.25, 1)}),
              "{\"time\":\"2027-01-01T01:00:00Z\",\"event\":\"error_start\",\"name\":\"rack \\\"1\\\"\",\"error\":\"crc\","
              "\"step\":12,\"lost_seconds\":2.2}");
    EXPECT_EQ(json_text("a\\b\n\x01"), "\"a\\\\b\\n\\u0001\"");
    // 0.0 / 0.0 is NaN, which JSON numbers cannot express.
    EXPECT_EQ(decimal_field("x", 0.0 / 0.0, 1).value, "null");
}

} // namespace
