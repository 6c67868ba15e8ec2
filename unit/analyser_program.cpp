// The unit's analyser program, its record, the corrupted check, the script and the scenario
// settings.
#include "unit/analyser_program.h"

#include "platform/posix/regular_file.h"
#include "unit/level_signal.h"
#include "unit/options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace unit {
namespace {

// A script is a few lines of commands.
constexpr size_t kScriptFileMax = 1 << 20;

// Both lookups below walk this table, error_bit from name to bit and error_names from bits to
// names, so its order is also the order in which names are listed.
constexpr struct {
    const char* name;
    uint8_t bit;
} kErrorKinds[] = {{"nolock", kErrNoLock}, {"biphase", kErrBiphase}, {"parity", kErrParity},
                   {"crc", kErrCrc},       {"validity", kErrValidity}};

// The whole text must be a number, finite and within lo to hi, both ends included. strtod also
// takes "nan", which would pass both range comparisons, hence isfinite. out is written on success
// only, so callers can pass a live setting and keep its old value on a refusal.
bool number(const std::string& s, double lo, double hi, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (*end || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

class AnalyserProgram : public RecordGenerator {
public:
    explicit AnalyserProgram(const Options& options) : opt_(options) {}

    // The clock adds up scaled steps instead of scaling t itself: a new time_scale then changes
    // the pace without making the clock jump. A negative scale counts as 0.
    std::vector<uint8_t> next_record(double t, const Signal&) override {
        // The unit's own clock, running time_scale times as fast as real time from the boot.
        clock_ += (t - last_t_) * std::max(0.0, opt_.analyser.time_scale);
        last_t_ = t;
        // The fraction is dropped from the stamp but stays in clock_, so no error builds up: 1 s
        // gives 152.58, sent as 152. The mask wraps the stamp to 0 after 65536 steps, about 429.5
        // s of the unit's clock.
        const uint16_t stamp = uint16_t(uint64_t(clock_ / kStampSeconds) & 0xFFFF);
        const LevelInput& in = opt_.level;
        const Reading l = channel(in.left, in.over, noise_[0]);
        const Reading r = channel(in.right, in.over, noise_[1]);
        // Moves on by one record, 2600 samples, and only after both channels are measured, since
        // both must cover the same stretch.
        first_ += kAnalyserRecordSamples;
        return analyser_record(l.peak, r.peak, opt_.analyser.errors, l.over, r.over, stamp);
    }

private:
    // Both channels render into the one samples_ buffer, so a channel must be measured before the
    // next is rendered. A count of full-scale samples above the record's length is cut to it: 5000
    // becomes 2600.
    Reading channel(const ChannelSource& src, unsigned over, uint32_t& noise) {
        render(src, first_, kAnalyserRecordSamples, 24, std::min(over, kAnalyserRecordSamples), noise, samples_);
        return measure(samples_.data(), samples_.size(), 24);
    }

    const Options& opt_;
    double clock_ = 0, last_t_ = 0;
    uint64_t first_ = 0;
    uint32_t noise_[2] = {0x2545F491u, 0x9E3779B9u};
    std::vector<int32_t> samples_;
};

} // namespace

// Names match exactly, case included. Callers take the 0 as a refusal.
uint8_t error_bit(const std::string& kind) {
    for (const auto& k : kErrorKinds)
        if (kind == k.name) return k.bit;
    return 0;
}

// Bits without an entry in the table are passed over, so 0x20 alone also gives "none".
std::string error_names(uint8_t bits) {
    std::string s;
    for (const auto& k : kErrorKinds)
        if (bits & k.bit) {
            if (!s.empty()) s += ',';
            s += k.name;
        }
    return s.empty() ? "none" : s;
}

std::vector<uint8_t> analyser_record(uint16_t left, uint16_t right, uint8_t errors, uint16_t overleft,
                                     uint16_t overright, uint16_t stamp) {
    std::vector<uint8_t> n;
    n.reserve(24);
    put_word(n, left);
    put_word(n, right);
    // Five error bits need two nibbles: the low four go first and validity lands in bit 0 of the
    // second. Biphase with validity, 0x12, is sent as 2 then 1.
    n.push_back(uint8_t(errors & 0x0F));
    n.push_back(uint8_t((errors >> 4) & 0x0F));
    n.push_back(0);
    n.push_back(0);
    put_word(n, overleft);
    put_word(n, overright);
    put_word(n, stamp);
    return nibble_record(n);
}

void corrupt_check(std::vector<uint8_t>& record) {
    if (record.size() < 2) return;
    // The PC sums the bytes below 16 after the sync; a check byte of 16 or more passes when its low
    // nibble is that of the sum, so one more than the sum never passes.
    unsigned sum = 0;
    // Starts after the sync and stops before the check byte. Writing i + 1 on the left avoids a
    // subtraction from the unsigned size.
    for (size_t i = 1; i + 1 < record.size(); ++i)
        if (record[i] < 16) sum += record[i];
    // Setting 0x10 keeps the byte at 16 or more, where the low nibble decides. A sum of 47 has low
    // nibble 15; 48 gives 0, so the check becomes 0x10 and cannot match.
    record.back() = uint8_t(0x10 | ((sum + 1) & 0x0F));
}

// Lines are gathered locally and handed over at the end, so out is unchanged when a line is
// refused. Commands are kept as text and not checked here.
bool parse_script(const std::string& text, std::vector<ScriptLine>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    std::vector<ScriptLine> lines;
    // n counts blank and comment lines too, so an error names the line as an editor shows it.
    for (int n = 1; std::getline(in, line); ++n) {
        const size_t hash = line.find('#');
        // A "#" cuts the line wherever it stands, so a command cannot contain one.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string at;
        if (!(words >> at)) continue;
        ScriptLine s;
        if (!number(at, 0, 1e9, s.at)) {
            error = "line " + std::to_string(n) + ": not a time in seconds: " + at;
            return false;
        }
        // Takes the rest of the line as one command, inner spaces kept: "2.5 error crc on" gives
        // 2.5 and "error crc on". A line with only a time leaves the command empty, which is
        // refused below.
        std::getline(words >> std::ws, s.command);
        while (!s.command.empty() && (s.command.back() == ' ' || s.command.back() == '\r')) s.command.pop_back();
        if (s.command.empty()) {
            error = "line " + std::to_string(n) + ": no command after the time";
            return false;
        }
        lines.push_back(s);
    }
    // Stable, so commands given for the same time keep their order in the file.
    std::stable_sort(lines.begin(), lines.end(), [](const ScriptLine& a, const ScriptLine& b) { return a.at < b.at; });
    out = std::move(lines);
    return true;
}

bool load_script(const std::string& path, std::vector<ScriptLine>& out, std::string& error) {
    std::string text, why;
    if (!regular_file::read_all(path, kScriptFileMax, text, why)) {
        error = "cannot read the script " + path + ": " + why;
        return false;
    }
    if (!parse_script(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The generator keeps a reference to options, so they must outlive it; changes made to them show
// in its next record.
std::unique_ptr<RecordGenerator> make_analyser_generator(const Options& options) {
    return std::make_unique<AnalyserProgram>(options);
}

// apply_scenario_option treats a listed name it does not test for as "--script", so a name added
// here needs its own branch there.
bool is_scenario_option(const std::string& option) {
    return option == "--error" || option == "--time-scale" || option == "--corrupt" || option == "--script";
}

bool apply_scenario_option(const std::string& option, const std::string& value, Options& o, std::string& error,
                           bool& ok) {
    if (!is_scenario_option(option)) return false;
    ok = false;
    if (option == "--error") {
        const uint8_t bit = error_bit(value);
        if (!bit) {
            error = "--error takes nolock, biphase, parity, crc or validity";
            return true;
        }
        // Repeated options add up: nolock and then crc gives 9.
        o.analyser.errors |= bit;
    } else if (option == "--time-scale") {
        if (!number(value, 0.001, 100000, o.analyser.time_scale)) {
            error = "--time-scale takes a factor, 0.001 to 100000";
            return true;
        }
    } else if (option == "--corrupt") {
        if (!number(value, 0, 1, o.scenario.corrupt)) {
            error = "--corrupt takes a share of the records, 0 to 1";
            return true;
        }
    } else {
        // Parsed only to refuse a bad script at once; the lines are dropped and the path is what
        // the options keep.
        std::vector<ScriptLine> lines;
        if (!load_script(value, lines, error)) return true;
        o.scenario.script = value;
    }
    ok = true;
    return true;
}

bool apply_scenario_command(const std::string& cmd, const std::string& arg, const std::string& extra, Options& o,
                            std::string& reply, bool& ok) {
    ok = false;
    if (cmd == "error") {
        const uint8_t bit = error_bit(arg);
        bool on = false;
        if (!bit || !parse_switch(extra, on)) {
            reply = "error takes a kind (nolock, biphase, parity, crc, validity) and on or off";
            return true;
        }
        // Changes the one bit and leaves the rest: with nolock and parity set (5), "error parity
        // off" leaves 1, and the reply lists what is still set.
        o.analyser.errors = uint8_t(on ? o.analyser.errors | bit : o.analyser.errors & ~bit);
        reply = "errors " + error_names(o.analyser.errors);
    } else if (cmd == "time-scale" || cmd == "corrupt" || cmd == "pause") {
        double v = 0;
        const bool scale = cmd == "time-scale", corrupt = cmd == "corrupt";
        // One check serves three commands, each with its own range; pause takes 0 to 1e6 seconds.
        // A second argument is refused.
        if (!extra.empty() || !number(arg, scale ? 0.001 : 0, scale ? 100000 : corrupt ? 1 : 1e6, v)) {
            reply = scale     ? "time-scale takes a factor, 0.001 to 100000"
                    : corrupt ? "corrupt takes a share of the records, 0 to 1"
                              : "pause takes a number of seconds";
            return true;
        }
        // A pause also raises its count, which tells two pauses of equal length apart.
        if (scale) o.analyser.time_scale = v;
        else if (corrupt) o.scenario.corrupt = v;
        else o.scenario.pause_secs = v, ++o.scenario.pause_count;
        reply = cmd + " " + arg;
    } else {
        return false;
    }
    ok = true;
    return true;
}

std::string describe_scenario(const Options& o) {
    std::ostringstream s;
    s << "errors " << error_names(o.analyser.errors) << ", time-scale " << o.analyser.time_scale << ", corrupt "
      << o.scenario.corrupt;
    return s.str();
}

} // namespace unit
