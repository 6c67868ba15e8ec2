// The channel status program of the unit: the channel status input it is given (blocks of both
// subframes, an alternating copyright bit, the sample rate, the receiver's status code) and the
// 203-byte records it reports them in.
#pragma once

#include "link/cs_crcc.h"
#include "unit/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace unit {

constexpr int kCsBytes = 24; // one channel status block: 192 bits

// The channel status of the signal at the unit's input.
struct ChStatusInput {
    uint8_t cs[2][kCsBytes]; // subframe 1, subframe 2; byte 0 first, bit 0 of byte 0 first
    bool alt_copyright = false; // the copyright bit of consumer blocks toggles from block to block
    double fs = 0;              // sample rate in Hz; 0: the rate the channel status of subframe 1 states
    uint8_t status = 0;         // receiver status: 0 ok, 1 CRC error, 3 or 5 receive error, 7 no lock
    ChStatusInput();            // both subframes: the "cd" preset
};

// A block from text: a preset name (cd, dat48, pro48) or 48 hex digits (byte 0 first).
bool parse_cs_block(const std::string& text, uint8_t out[kCsBytes], std::string& error);
// Status code: ok, crc, receive, nolock or a number 0 ... 15.
bool parse_cs_status(const std::string& text, uint8_t& out, std::string& error);
// Sample rate: "auto" (0) or Hz, 1000 ... 1000000.
bool parse_cs_rate(const std::string& text, double& out, std::string& error);

// The rate a block states (consumer byte 3, professional byte 0); 48000 when it states none.
double stated_rate(const uint8_t block[kCsBytes]);
// The unit's sample-period count: 163840000000 / fs, rounded, at least 1.
uint32_t period_count(double fs);
// The CRCC of a block's bytes 0 ... 22, which a professional block carries in byte 23.
inline uint8_t cs_crcc(const uint8_t block[kCsBytes]) { return ::cs_crcc(block, kCsBytes - 1); }

// A block as 48 hex digits, byte 0 first (the form the options take).
std::string cs_hex(const uint8_t block[kCsBytes]);

// The record: sync, per subframe 12 groups of block bytes 2g, 2g+1 and flag bytes 2g, 2g+1 (each
// byte low nibble first), the count (8 nibbles, least significant first), the status, the check.
std::vector<uint8_t> chstatus_record(const uint8_t blocks[2][kCsBytes], const uint8_t alts[2][kCsBytes],
                                     uint32_t count, uint8_t status);

// The program's record stream, reading the input live (commands change it while it runs).
class ChStatusRecords : public RecordGenerator {
public:
    explicit ChStatusRecords(const ChStatusInput& input) : in_(input) {}
    std::vector<uint8_t> next_record(double t, const Signal& signal) override;

private:
    const ChStatusInput& in_;
    unsigned blocks_ = 0; // records sent: the alternating bit follows it
};

// Command-line options of the channel status input: "--cs", "--cs1", "--cs2", "--fs", "--status"
// take a value, "--alt-copyright" none. Returns false when the option is not one of them.
bool is_cs_option(const std::string& option, bool& takes_value);
bool apply_cs_option(const std::string& option, const std::string& value, ChStatusInput& in, std::string& error);
// Standard-input commands: "cs X", "cs1 X", "cs2 X", "alt-copyright on|off", "fs HZ|auto",
// "status CODE". Returns false when cmd is not one of them; otherwise ok tells whether it applied.
bool apply_cs_command(const std::string& cmd, const std::string& arg, ChStatusInput& in, std::string& reply,
                      bool& ok);
// The settings as the status command prints them.
std::string describe_cs(const ChStatusInput& in);

} // namespace unit
