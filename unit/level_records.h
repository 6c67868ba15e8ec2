// The records of the RMS and the peak level meter programs, measured from the input signal, and
// the settings of that signal from options and commands.
#pragma once

#include "unit/level_signal.h"
#include "unit/options.h"
#include "unit/records.h"

#include <memory>
#include <string>
#include <vector>

namespace unit {

// A record is 27 characters (sync, 25 nibbles, check) at 480 characters per second: 56.25 ms,
// the samples that each record measures.
constexpr size_t kLevelRecordBytes = 27;
constexpr unsigned kLevelRecordSamples = unsigned(kLevelRecordBytes * kSampleRate / 480);

// The RMS program measures 16-bit samples; its record carries peak left, peak right, RMS left,
// RMS right, full-scale samples left and right (four nibbles each, least significant first) and
// the receiver's status code.
std::vector<uint8_t> rms_record(const Reading& left, const Reading& right, uint8_t status);
// The peak program measures 24-bit samples; its record carries peak left, peak right, two unused
// words (0), full-scale samples left and right and the status code.
std::vector<uint8_t> peak_record(const Reading& left, const Reading& right, uint8_t status);

// The programs' record streams, reading the level input and the receiver status of the options
// live (commands change them while the programs run).
std::unique_ptr<RecordGenerator> make_rms_generator(const Options& options);
std::unique_ptr<RecordGenerator> make_peak_generator(const Options& options);

// A setting of the level input by name: "left" or "right" (a signal), "over" (full-scale samples
// per record). NotMine for other names; message says what was set, or what is wrong.
enum class LevelSetting { NotMine, Done, Error };
LevelSetting set_level_input(const std::string& name, const std::string& value, LevelInput& in,
                             std::string& message);
// Both inputs from one capture: "alsa:DEVICE" gives channel 1 to the left input and 2 to the right.
bool set_both_inputs(const std::string& value, LevelInput& in, std::string& message);
// "left sine:-20, right noise:-30, over 0"
std::string describe_level_input(const LevelInput& in);

} // namespace unit
