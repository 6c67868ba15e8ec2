// Faults of the line and the unit that kivunit stages on command: the pty hanging up, floods of
// garbage or of one byte in place of the records, the unit sending at another rate than the line's,
// the unit resetting itself mid-stream.
#pragma once

#include <cstdint>
#include <string>

namespace unit {

struct Faults {
    unsigned hangup_count = 0; // counts the hangup commands; each hangs up for hangup_secs
    double hangup_secs = 0;
    unsigned flood_count = 0;  // counts the flood and garbage commands; each lasts flood_secs
    int flood_byte = -1;       // the byte of the flood; -1: garbage (bytes of a fixed random sequence)
    double flood_secs = 0;
    unsigned reset_count = 0;  // counts the reset-self commands
    uint32_t rate = 0;         // the unit sends at this rate; 0: at the line's own
};

struct Options;
// Option "--rate BAUD": false when the option is not it; otherwise ok tells whether it applied.
bool apply_fault_option(const std::string& option, const std::string& value, Options& o, std::string& error,
                        bool& ok);
bool is_fault_option(const std::string& option);
// Commands "hangup SECONDS", "flood BYTE SECONDS", "garbage SECONDS", "rate BAUD|off",
// "reset-self": false when cmd is not one of them; otherwise ok tells whether it applied.
bool apply_fault_command(const std::string& cmd, const std::string& arg, const std::string& extra, Options& o,
                         std::string& reply, bool& ok);
// "rate line" or "rate 9600"
std::string describe_faults(const Faults& f);

} // namespace unit
