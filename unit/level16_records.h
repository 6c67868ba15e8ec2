// The records of meterlab's 16-bit peak level meter program, measured from the level input.
#pragma once

#include "unit/level_signal.h"
#include "unit/options.h"
#include "unit/records.h"

#include <memory>
#include <vector>

namespace unit {

// A record is 19 characters (sync, 17 nibbles, check) at 480 characters per second: 39.58 ms,
// the samples that each record measures.
constexpr size_t kLevel16RecordBytes = 19;
constexpr unsigned kLevel16RecordSamples = unsigned(kLevel16RecordBytes * kSampleRate / 480);

// What the program measures in one channel's 16-bit samples: the peak magnitude (32768 = full
// scale, 0 for silence) and the full-scale samples.
struct Magnitude {
    uint16_t peak = 0;
    uint16_t over = 0;
};
Magnitude measure_magnitude(const int32_t* samples, size_t n);

// Peak magnitude left, right, full-scale samples left, right (four nibbles each, least significant
// first) and the receiver's status code.
std::vector<uint8_t> level16_record(const Magnitude& left, const Magnitude& right, uint8_t status);

// The program's record stream, reading the level input and the receiver status of the options live.
std::unique_ptr<RecordGenerator> make_level16_generator(const Options& options);

} // namespace unit
