// A record whose data bytes are not all nibbles is garbled, as when the unit sends at another rate
// than the line's: every record parser refuses it, even when its check nibble matches.
#include "analyser/analyser_record.h"
#include "chstatus/chmodify_record.h"
#include "chstatus/chstatus_record.h"
#include "meterlab/level16_record.h"
#include "link/level_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The record with its check byte at check_pos: the sync, zero nibbles, the check byte 0x10.
std::vector<uint8_t> zero_record(size_t check_pos) {
    std::vector<uint8_t> r(check_pos + 1, 0x00);
    r[0] = 0xFF;
    r[check_pos] = 0x10;
    return r;
}

struct Parser {
    const char* name;
    size_t check_pos;
    std::function<bool(uint8_t)> take; // true when the byte completes an accepted record
};

TEST(GarbledRecord, ADataByteOf16OrMoreSpoilsTheRecordForEveryParser) {
    static LevelRMSState rms;
    static LevelMeterState peak, level16;
    static AnalyserLive an;
    static ChStatusParser cs;
    static ChModifyParser cm;
    const MeterParams p;
    const Parser parsers[] = {
        {"RMS level meter", kCheckPos, [&](uint8_t b) { return level_rms_byte(rms, b, p); }},
        {"peak level meter", kCheckPos, [&](uint8_t b) { return level_peak_byte(peak, b, p); }},
        {"analyser", kAnCheckPos, [&](uint8_t b) { return analyser_byte(an, b, p); }},
        {"channel status", CHREC_LENGTH - 1, [&](uint8_t b) { return ChStatus_RecByte(cs, b, nullptr) == 1; }},
        {"modifier", CMREC_LENGTH - 1, [&](uint8_t b) { return ChModify_RecByte(cm, b, nullptr) == 1; }},
        {"meterlab", kLevel16CheckPos, [&](uint8_t b) { return level16_byte(level16, b, p); }},
    };
    for (const Parser& parser : parsers) {
        SCOPED_TRACE(parser.name);
        auto accepted = [&](const std::vector<uint8_t>& bytes) {
            int n = 0;
            for (uint8_t b : bytes) n += parser.take(b);
            return n;
        };
        const std::vector<uint8_t> good = zero_record(parser.check_pos);
        EXPECT_EQ(accepted(good), 1);
        // 0x10 in place of a 0 nibble leaves the sum of the nibbles, and so the check, as it was.
        for (size_t at : {size_t(1), parser.check_pos / 2, parser.check_pos - 1}) {
            std::vector<uint8_t> garbled = good;
            garbled[at] = 0x10;
            EXPECT_EQ(accepted(garbled), 0) << "data byte " << at;
        }
        EXPECT_EQ(accepted(good), 1) << "the next sync starts afresh";
    }
}

} // namespace
