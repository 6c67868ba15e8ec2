// kivunit's staged faults without a pty: what the PC's receiver makes of characters sent at
// another rate, floods and garbage in place of the records, a unit that resets itself mid-record.
#include "tests/link/unit_fake_line.h"
#include "unit/wrong_rate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace unit;

namespace {

std::vector<uint8_t> values(const std::vector<ReceivedChar>& got) {
    std::vector<uint8_t> v;
    for (const ReceivedChar& c : got) v.push_back(c.value);
    return v;
}

// Whole analyser records in bytes: a sync, 24 nibbles and a check byte of 16 or more.
size_t analyser_records(const std::vector<uint8_t>& bytes) {
    size_t n = 0;
    for (size_t i = 0; i + kAnalyserRecordBytes <= bytes.size(); ++i) {
        if (bytes[i] != 0xFF) continue;
        bool nibbles = true;
        for (size_t k = 1; k + 1 < kAnalyserRecordBytes; ++k) nibbles &= bytes[i + k] < 16;
        if (nibbles && bytes[i + kAnalyserRecordBytes - 1] >= 16) ++n, i += kAnalyserRecordBytes - 1;
    }
    return n;
}

size_t framing_errors(const std::vector<ReceivedChar>& got) {
    return size_t(std::count_if(got.begin(), got.end(), [](const ReceivedChar& c) { return c.framing_error; }));
}

} // namespace

TEST(WrongRate, AtTheLinesOwnRateEveryByteArrivesAsSent) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[size_t(i)] = uint8_t(i);
    const std::vector<ReceivedChar> got = receive_at_rate(all.data(), all.size(), 4800, 4800);
    EXPECT_EQ(values(got), all);
    EXPECT_EQ(framing_errors(got), 0u);
    // The stop bit of byte j is sampled 9.5 bits after its start bit begins.
    EXPECT_DOUBLE_EQ(got[10].at, 109.5 / 4800);
    EXPECT_DOUBLE_EQ(busy_seconds(got, all.size(), 4800), 2560.0 / 4800);
}

// Worked out by hand, bit by bit, at a receiver of 4800 baud.
TEST(WrongRate, CharactersAtOtherRatesAsTheReceiverSamplesThem) {
    const struct Case {
        const char* what;
        uint8_t byte;
        size_t count;
        uint32_t tx;
        std::vector<uint8_t> want;
        size_t framing;
    } cases[] = {
        // Each start bit lasts two received bits: data bit 0 still sees it, the rest the ones.
        {"0xFF at half the rate", 0xFF, 3, 2400, {0xFE, 0xFE, 0xFE}, 0},
        // Two sent characters make one received: bits 0-2 low, 3 the first stop bit, 4-7 low, and
        // the stop sampled on the second one's stop bit.
        {"0x00 at twice the rate", 0x00, 4, 9600, {0x08, 0x08}, 0},
        // Nine low bits take 4.5 characters' time: a break (0x00, stop low), then the receiver
        // starts again at once and takes the remaining low half and the stop bit: 0x80.
        {"0x00 at half the rate", 0x00, 2, 2400, {0x00, 0x80, 0x00, 0x80}, 2},
        // A start bit a tenth of a received bit long is high again at its middle: a glitch.
        {"0xFF at ten times the rate", 0xFF, 8, 48000, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> sent(c.count, c.byte);
        const std::vector<ReceivedChar> got = receive_at_rate(sent.data(), sent.size(), c.tx, 4800);
        EXPECT_EQ(values(got), c.want);
        EXPECT_EQ(framing_errors(got), c.framing);
        EXPECT_GE(busy_seconds(got, sent.size(), c.tx), double(c.count) * 10 / c.tx);
    }
}

TEST(WrongRate, NoInputGivesNothing) {
    const uint8_t b = 0x55;
    EXPECT_TRUE(receive_at_rate(nullptr, 0, 9600, 4800).empty());
    EXPECT_TRUE(receive_at_rate(&b, 1, 0, 4800).empty());
    EXPECT_TRUE(receive_at_rate(&b, 1, 9600, 0).empty());
}

TEST(UnitFaults, TheCommandsAndTheirBadForms) {
    const struct Case {
        const char* line;
        Command want;
    } cases[] = {
        {"hangup 2", Command::Done},      {"hangup", Command::Error},        {"hangup -1", Command::Error},
        {"hangup 2 3", Command::Error},   {"flood 0xFF 1.5", Command::Done}, {"flood 255 1", Command::Done},
        {"flood 256 1", Command::Error},  {"flood 0xFF", Command::Error},    {"garbage 3", Command::Done},
        {"garbage x", Command::Error},    {"rate 9600", Command::Done},      {"rate off", Command::Done},
        {"rate 49", Command::Error},      {"rate 96OO", Command::Error},     {"reset-self", Command::Done},
        {"reset-self now", Command::Error},
    };
    for (const Case& c : cases) {
        Options o;
        std::string reply;
        EXPECT_EQ(apply_command(c.line, o, reply), c.want) << c.line << ": " << reply;
    }
    Options o;
    std::string error;
    const char* good[] = {"kivunit", "--rate", "2400"};
    ASSERT_TRUE(parse_args(3, const_cast<char**>(good), o, error)) << error;
    EXPECT_EQ(o.faults.rate, 2400u);
    const char* bad[] = {"kivunit", "--rate", "fast"};
    EXPECT_FALSE(parse_args(3, const_cast<char**>(bad), o, error));
}

// A flood goes at the line's pace in place of the records, and the records follow it.
TEST(UnitFaults, AFloodTakesThePlaceOfTheRecordsForItsTime) {
    FakeLine r;
    const double on = r.boot(AnalyserImage, 1.0);
    r.ticks(1.0, on + 0.5);
    const size_t before = r.out.size();
    r.command("flood 0xFF 1");
    r.ticks(on + 0.5, on + 1.5);
    const std::vector<uint8_t> flood(r.out.begin() + long(before), r.out.end());
    // One record may be on its way when the flood begins.
    ASSERT_GT(flood.size(), kAnalyserRecordBytes);
    EXPECT_TRUE(std::all_of(flood.begin() + kAnalyserRecordBytes, flood.end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_NEAR(double(flood.size()), 480.0, 20.0);
    const size_t after = r.out.size();
    r.ticks(on + 1.5, on + 2.0);
    const std::vector<uint8_t> next(r.out.begin() + long(after), r.out.end());
    EXPECT_GE(analyser_records(next), 7u); // of the nine in half a second, less the flood's last bytes
}

TEST(UnitFaults, GarbageIsNotOneByteAndKeepsThePace) {
    FakeLine r;
    const double on = r.boot(RmsImage, 1.0);
    r.ticks(1.0, on + 0.1);
    r.command("garbage 1");
    const size_t before = r.out.size();
    r.ticks(on + 0.1, on + 1.1);
    const std::set<uint8_t> kinds(r.out.begin() + long(before) + 30, r.out.end());
    EXPECT_GT(kinds.size(), 100u);
    EXPECT_NEAR(double(r.out.size() - before), 480.0, 20.0);
}

// At half the line's rate every flood byte 0xFF reads as 0xFE, and only half as many arrive.
TEST(UnitFaults, AtAWrongRateThePcGetsWhatItsReceiverSamples) {
    FakeLine r;
    const double on = r.boot(AnalyserImage, 1.0);
    r.ticks(1.0, on + 0.2);
    r.command("rate 2400");
    r.command("flood 0xFF 5");
    r.ticks(on + 0.2, on + 0.4); // what was on its way
    const size_t before = r.out.size();
    r.ticks(on + 0.4, on + 1.4);
    const std::vector<uint8_t> got(r.out.begin() + long(before), r.out.end());
    EXPECT_NEAR(double(got.size()), 240.0, 20.0);
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](uint8_t b) { return b == 0xFE; }));
    r.command("rate 4800"); // the line's own rate: as sent
    r.ticks(on + 1.4, on + 1.6);
    EXPECT_EQ(r.out.back(), 0xFF);
}

// The unit drops back to its loader in the middle of a record: the rest of it never comes, nothing
// more follows, and the PC's next reset and boot bring it back.
TEST(UnitFaults, AUnitThatResetsItselfStopsMidRecordUntilItIsBootedAgain) {
    FakeLine r;
    const double on = r.boot(AnalyserImage, 1.0);
    r.ticks(1.0, on + 0.52);
    r.command("reset-self");
    r.ticks(on + 0.52, on + 0.53);
    const size_t at_reset = r.out.size();
    EXPECT_NE((at_reset - 2) % kAnalyserRecordBytes, 0u); // cut short
    r.ticks(on + 0.53, on + 1.5);
    EXPECT_EQ(r.out.size(), at_reset);
    const double again = r.boot(AnalyserImage, 2.0);
    r.ticks(2.0, again + 0.5);
    EXPECT_GT(r.out.size(), at_reset + 100);
}
