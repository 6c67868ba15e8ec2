// The fault commands and the --rate option of kivunit.
#include "unit/faults.h"

#include "unit/options.h"

#include <cmath>
#include <cstdlib>

namespace unit {
namespace {

// Parses the fault commands and the --rate option into the Faults settings within Options; it
// stages no fault itself. One-shot faults store their parameters and raise a counter, which the
// running program compares with the last value it handled, as the main loop does for hang-ups. The
// rate is instead a standing value. Settings change only once the arguments have passed their
// checks.
constexpr uint32_t kMinRate = 50, kMaxRate = 1000000;
constexpr double kMaxSeconds = 1e6;

bool seconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod also accepts "inf" and "nan", hence the isfinite test.
    if (*end || !std::isfinite(v) || v < 0 || v > kMaxSeconds) return false;
    out = v;
    return true;
}

bool rate(const std::string& s, uint32_t& out) {
    // Allowing digits only keeps out signs and spaces, and seven characters are enough for 1000000
    // while ruling out overflow in strtoul.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 7) return false;
    const unsigned long v = std::strtoul(s.c_str(), nullptr, 10);
    if (v < kMinRate || v > kMaxRate) return false;
    out = uint32_t(v);
    return true;
}

// 0 ... 255, decimal or with 0x in hexadecimal.
bool byte(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // The base is chosen explicitly so that a leading zero does not mean octal: "010" is 10,
    // "0x10" is 16.
    const long v = std::strtol(s.c_str(), &end, s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0 ? 16 : 10);
    if (*end || v < 0 || v > 255) return false;
    out = int(v);
    return true;
}

const char kRateUsage[] = "rate takes a rate in baud, 50 to 1000000, or off";

} // namespace

bool is_fault_option(const std::string& option) { return option == "--rate"; }

bool apply_fault_option(const std::string& option, const std::string& value, Options& o, std::string& error,
                        bool& ok) {
    if (!is_fault_option(option)) return false;
    ok = rate(value, o.faults.rate);
    if (!ok) error = "--rate takes a rate in baud, 50 to 1000000";
    return true;
}

bool apply_fault_command(const std::string& cmd, const std::string& arg, const std::string& extra, Options& o,
                         std::string& reply, bool& ok) {
    ok = false;
    Faults& f = o.faults;
    if (cmd == "hangup") {
        if (!extra.empty() || !seconds(arg, f.hangup_secs)) {
            reply = "hangup takes the seconds until a fresh pty is there";
            return true;
        }
        // Counting makes a repeated command with the same seconds a new event.
        ++f.hangup_count;
        reply = "hangup " + arg;
    } else if (cmd == "flood") {
        // Both values are parsed into locals, so a good byte with bad seconds changes nothing.
        int b = 0;
        double secs = 0;
        if (!byte(arg, b) || !seconds(extra, secs)) {
            reply = "flood takes a byte (0 ... 255 or 0x00 ... 0xFF) and seconds";
            return true;
        }
        f.flood_byte = b, f.flood_secs = secs, ++f.flood_count;
        reply = "flood " + arg + " " + extra;
    } else if (cmd == "garbage") {
        if (!extra.empty() || !seconds(arg, f.flood_secs)) {
            reply = "garbage takes seconds";
            return true;
        }
        // Garbage shares the flood's counter and duration; only the byte value -1 tells them
        // apart.
        f.flood_byte = -1, ++f.flood_count;
        reply = "garbage " + arg;
    } else if (cmd == "rate") {
        // "off" skips the parser and leaves r at 0, which stands for the line's own rate.
        uint32_t r = 0;
        if (!extra.empty() || (arg != "off" && !rate(arg, r))) {
            reply = kRateUsage;
            return true;
        }
        f.rate = r;
        reply = describe_faults(f);
    } else if (cmd == "reset-self") {
        if (!arg.empty()) {
            reply = "reset-self takes nothing";
            return true;
        }
        ++f.reset_count;
        reply = "reset-self";
    } else {
        return false;
    }
    ok = true;
    return true;
}

std::string describe_faults(const Faults& f) {
    return f.rate ? "rate " + std::to_string(f.rate) : std::string("rate line");
}

} // namespace unit
