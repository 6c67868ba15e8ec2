// The analyser's program of the unit: per record the loudest level of each channel over the
// record's period, the full-scale counts, the interface's five error bits and the unit's 16-bit
// clock; and the scenario settings every record-sending program shares (corrupted checks, pauses,
// a script of timed commands).
#pragma once

#include "unit/records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace unit {

// A record is 26 characters (sync, 24 nibbles, check) at 480 characters per second.
constexpr size_t kAnalyserRecordBytes = 26;
constexpr unsigned kAnalyserRecordSamples = unsigned(kAnalyserRecordBytes * 48000 / 480);
// The unit's clock counts 65536 / 10 000 000 s per stamp.
constexpr double kStampSeconds = 0.0065536;

// Error bits of the interface, as the analyser's record carries them.
constexpr uint8_t kErrNoLock = 1, kErrBiphase = 2, kErrParity = 4, kErrCrc = 8, kErrValidity = 16;
// "nolock", "biphase", "parity", "crc", "validity"; 0 for anything else.
uint8_t error_bit(const std::string& kind);
// "nolock,crc" for the bits set, "none" for none.
std::string error_names(uint8_t bits);

struct AnalyserInput {
    uint8_t errors = 0;      // error bits the interface reports
    double time_scale = 1.0; // the unit's clock runs this many times faster than real time
};

// What every record-sending program shares.
struct Scenario {
    double corrupt = 0;       // share of records sent with a wrong check nibble, 0 ... 1
    unsigned pause_count = 0; // counts the pause commands; each holds the records back pause_secs
    double pause_secs = 0;
    std::string script;       // file of timed commands
};

// The record: sync, left and right level, the error bits (two nibbles), two unused nibbles, the
// full-scale counts left and right, the time stamp (each word least significant nibble first), the
// check.
std::vector<uint8_t> analyser_record(uint16_t left, uint16_t right, uint8_t errors, uint16_t overleft,
                                     uint16_t overright, uint16_t stamp);

// A record with its check byte made wrong, whatever the sum (the PC then drops it).
void corrupt_check(std::vector<uint8_t>& record);

// A script: lines "SECONDS COMMAND" (seconds since the boot of a function program, fractions
// allowed), "#" comments and empty lines. Kept in order of time.
struct ScriptLine {
    double at = 0;
    std::string command;
};
bool parse_script(const std::string& text, std::vector<ScriptLine>& out, std::string& error);
bool load_script(const std::string& path, std::vector<ScriptLine>& out, std::string& error);

struct Options;
std::unique_ptr<RecordGenerator> make_analyser_generator(const Options& options);

// Options "--error KIND", "--time-scale K", "--corrupt P", "--script FILE": false when the option
// is not one of them; otherwise ok tells whether it applied (error says why not).
bool apply_scenario_option(const std::string& option, const std::string& value, Options& o, std::string& error,
                           bool& ok);
bool is_scenario_option(const std::string& option);
// Commands "error KIND on|off", "time-scale K", "corrupt P", "pause SECONDS": false when cmd is not
// one of them; otherwise ok tells whether it applied.
bool apply_scenario_command(const std::string& cmd, const std::string& arg, const std::string& extra, Options& o,
                            std::string& reply, bool& ok);
// "errors none, time-scale 1, corrupt 0"
std::string describe_scenario(const Options& o);

} // namespace unit
