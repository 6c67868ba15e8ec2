// The channel status program: presets and parsing of the channel status input, the sample-period
// count, the CRCC of professional blocks and the records.
#include "unit/chstatus_program.h"

#include "unit/live_capture.h"

#include "unit/options.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace unit {
namespace {

struct Preset {
    const char* name;
    uint8_t bytes[kCsBytes];
};

// Consumer: byte 0 bit 2 set = copyright not asserted; byte 1 category and generation bit; byte 3
// sample rate (0 44.1 kHz, 2 48 kHz). Professional: byte 0 = professional, no emphasis, 48 kHz;
// byte 1 stereophonic; byte 2 main audio in 24-bit words; origin "ORIG", destination "DEST",
// sample number 00:12:34:56 (123456), time of day 12h34m56s00 (4529600); byte 23 the CRCC.
const Preset presets[] = {
    {"cd", {0x00, 0x01}},                // consumer CD, copyright asserted, original, 44.1 kHz
    {"dat48", {0x04, 0x83, 0x00, 0x02}}, // consumer DAT, copyright not asserted, original, 48 kHz
    {"pro48",
     {0x85, 0x02, 0x2C, 0x00, 0x00, 0x00, 'O', 'R', 'I', 'G', 'D', 'E', 'S', 'T', 0x40, 0xE2, 0x01, 0x00, 0xC0,
      0x1D, 0x45, 0x00, 0x00, 0x00}},
};

// A preset's block; a professional one gets its CRCC.
void load(const Preset& p, uint8_t out[kCsBytes]) {
    std::memcpy(out, p.bytes, kCsBytes);
    // Bit 0 of byte 0 marks a professional block. The CRCC is taken over the copied bytes 0 to 22,
    // so the copy must come first.
    if (out[0] & 0x01) out[23] = cs_crcc(out);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// High nibble first, as parse_cs_block reads it, so the text can be given back as a setting. The
// records use the opposite order.
std::string hex(const uint8_t* b, int n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

// Codes without a name give nullptr, which must be tested before comparing; parse_cs_status takes
// those codes as numbers.
const char* status_name(uint8_t s) {
    switch (s) {
    case 0: return "ok";
    case 1: return "crc";
    case 3: return "receive";
    case 7: return "nolock";
    default: return nullptr;
    }
}

} // namespace

// cs has no initialiser of its own, so without these loads its bytes would be undefined.
ChStatusInput::ChStatusInput() {
    load(presets[0], cs[0]);
    load(presets[0], cs[1]);
}

// Presets are tried before hex. A block given in hex is taken as it stands: its byte 23 is not
// recomputed, even for a professional block.
bool parse_cs_block(const std::string& text, uint8_t out[kCsBytes], std::string& error) {
    for (const Preset& p : presets)
        if (text == p.name) {
            load(p, out);
            return true;
        }
    if (text.size() != 2 * kCsBytes) {
        error = "channel status: a preset (cd, dat48, pro48) or 48 hex digits, not \"" + text + "\"";
        return false;
    }
    // Decoded into a local block so that a bad digit halfway leaves out unchanged.
    uint8_t b[kCsBytes];
    for (int i = 0; i < kCsBytes; ++i) {
        int hi = hex_digit(text[size_t(2 * i)]), lo = hex_digit(text[size_t(2 * i + 1)]);
        if (hi < 0 || lo < 0) {
            error = "channel status: not a hex digit in \"" + text + "\"";
            return false;
        }
        b[i] = uint8_t(hi * 16 + lo);
    }
    std::memcpy(out, b, kCsBytes);
    return true;
}

bool parse_cs_status(const std::string& text, uint8_t& out, std::string& error) {
    for (uint8_t s = 0; s < 16; ++s)
        if (status_name(s) && text == status_name(s)) {
            out = s;
            return true;
        }
    char* end = nullptr;
    // Empty text becomes -1 and fails the range test, leaving end null and unread. Trailing
    // characters fail too, as in "5x".
    long v = text.empty() ? -1 : strtol(text.c_str(), &end, 10);
    if (v < 0 || v > 15 || !end || *end) {
        error = "status: ok, crc, receive, nolock or a code 0 ... 15, not \"" + text + "\"";
        return false;
    }
    out = uint8_t(v);
    return true;
}

bool parse_cs_rate(const std::string& text, double& out, std::string& error) {
    if (text == "auto") {
        // 0 stands for "no rate set" and makes next_record look for one elsewhere.
        out = 0;
        return true;
    }
    char* end = nullptr;
    double v = text.empty() ? -1 : strtod(text.c_str(), &end);
    // The range is written as a negated "within", so that NaN, which fails every comparison, is
    // refused as well.
    if (!end || *end || !(v >= 1000 && v <= 1000000)) {
        error = "fs: auto or a sample rate of 1000 ... 1000000 Hz, not \"" + text + "\"";
        return false;
    }
    out = v;
    return true;
}

double stated_rate(const uint8_t b[kCsBytes]) {
    // Professional blocks state the rate in the top two bits of byte 0: 0x85 gives 0x80 and so
    // 48000. Codes not listed, here or in the consumer branch, also count as 48000.
    if (b[0] & 0x01) {
        switch (b[0] & 0xC0) {
        case 0x40: return 44100;
        case 0xC0: return 32000;
        default: return 48000;
        }
    }
    switch (b[3] & 0x0F) {
    case 0: return 44100;
    case 3: return 32000;
    default: return 48000;
    }
}

uint32_t period_count(double fs) {
    double c = std::round(163840000000.0 / fs);
    // Written so that NaN also ends up as 1. The upper cap matters below about 38.15 Hz, where the
    // count would no longer fit 32 bits; 48000 Hz gives 3413333.
    if (!(c >= 1)) return 1;
    return c > 4294967295.0 ? 0xFFFFFFFFu : uint32_t(c);
}

std::vector<uint8_t> chstatus_record(const uint8_t blocks[2][kCsBytes], const uint8_t alts[2][kCsBytes],
                                     uint32_t count, uint8_t status) {
    std::vector<uint8_t> n;
    // Two subframes of 12 groups with 4 bytes each make 192 nibbles; the count adds 8 and the
    // status 1.
    n.reserve(201);
    auto byte = [&](uint8_t v) {
        n.push_back(v & 0x0F);
        n.push_back(v >> 4);
    };
    for (int sf = 0; sf < 2; ++sf)
        for (int g = 0; g < 12; ++g) {
            byte(blocks[sf][2 * g]);
            byte(blocks[sf][2 * g + 1]);
            byte(alts[sf][2 * g]);
            byte(alts[sf][2 * g + 1]);
        }
    // For 48000 Hz the count is 0x00341555, sent as 5, 5, 5, 1, 4, 3, 0, 0.
    for (int i = 0; i < 8; ++i) n.push_back(uint8_t((count >> (4 * i)) & 0x0F));
    n.push_back(status & 0x0F);
    return nibble_record(n);
}

std::vector<uint8_t> ChStatusRecords::next_record(double, const Signal& signal) {
    uint8_t blocks[2][kCsBytes], alts[2][kCsBytes] = {};
    std::memcpy(blocks, in_.cs, sizeof blocks);
    // A sound card that decodes its input's channel status gives it for both subframes, with the
    // rate it captures at.
    double live_rate = 0;
    uint8_t live_block[kCsBytes];
    if (live_channel_status(live_block, live_rate))
        for (auto& b : blocks) std::memcpy(b, live_block, kCsBytes);
    for (int sf = 0; sf < 2; ++sf) {
        if (!in_.alt_copyright || (blocks[sf][0] & 0x01)) continue; // consumer blocks only
        // Every second block has the copyright bit inverted; the unit marks the bit as alternating.
        if (blocks_ & 1) blocks[sf][0] ^= 0x04;
        // Set in both phases, also in the record whose bit is not inverted.
        alts[sf][0] = 0x04;
    }
    // Counts while the alternation is off too, so the phase at switching it on depends on the
    // records sent before.
    ++blocks_;
    // A set rate wins over the captured one, and that over the rate stated by subframe 1. The
    // toggled bit 0x04 plays no part in the stated rate.
    const double fs = in_.fs > 0 ? in_.fs : live_rate > 0 ? live_rate : stated_rate(blocks[0]);
    uint8_t status = live_status(in_.status);
    // The signal decides only when the status is still 0: no lock gives 7, else its own code. Any
    // other status stands even without lock.
    if (status == 0) status = !signal.lock ? 7 : signal.status;
    return chstatus_record(blocks, alts, period_count(fs), status);
}

std::string cs_hex(const uint8_t block[kCsBytes]) { return hex(block, kCsBytes); }

bool is_cs_option(const std::string& option, bool& takes_value) {
    takes_value = option == "--cs" || option == "--cs1" || option == "--cs2" || option == "--fs" ||
                  option == "--status";
    return takes_value || option == "--alt-copyright";
}

bool apply_cs_option(const std::string& option, const std::string& value, ChStatusInput& in, std::string& error) {
    if (option == "--alt-copyright") {
        in.alt_copyright = true;
        return true;
    }
    bool ok = false;
    std::string reply;
    // Dropping the two dashes turns "--cs1" into the command "cs1". The option must have at least
    // two characters, or substr throws.
    if (!apply_cs_command(option.substr(2), value, in, reply, ok)) {
        error = "unknown option " + option;
        return false;
    }
    if (!ok) error = reply;
    return ok;
}

bool apply_cs_command(const std::string& cmd, const std::string& arg, ChStatusInput& in, std::string& reply,
                      bool& ok) {
    ok = false;
    if (cmd == "cs" || cmd == "cs1" || cmd == "cs2") {
        uint8_t b[kCsBytes];
        // On a refusal the parser has already put the reason into reply, and neither subframe has
        // changed.
        if (!parse_cs_block(arg, b, reply)) return true;
        // "cs" passes both tests and sets both subframes; "cs1" and "cs2" each pass one.
        if (cmd != "cs2") std::memcpy(in.cs[0], b, kCsBytes);
        if (cmd != "cs1") std::memcpy(in.cs[1], b, kCsBytes);
        reply = cmd + " " + hex(b, kCsBytes);
    } else if (cmd == "alt-copyright") {
        if (!parse_switch(arg, in.alt_copyright)) {
            reply = "alt-copyright takes on or off";
            return true;
        }
        reply = std::string("alt-copyright ") + (in.alt_copyright ? "on" : "off");
    } else if (cmd == "fs") {
        if (!parse_cs_rate(arg, in.fs, reply)) return true;
        reply = "fs " + arg;
    } else if (cmd == "status") {
        if (!parse_cs_status(arg, in.status, reply)) return true;
        // Replies with the code even when a name was given: "status crc" answers "status 1".
        reply = "status " + std::to_string(in.status);
    } else {
        return false;
    }
    ok = true;
    return true;
}

std::string describe_cs(const ChStatusInput& in) {
    std::ostringstream s;
    s << "cs1 " << hex(in.cs[0], kCsBytes) << ", cs2 " << hex(in.cs[1], kCsBytes) << ", alt-copyright "
      << (in.alt_copyright ? "on" : "off") << ", fs ";
    // The rate shown for auto comes from the set block of subframe 1; a captured rate does not
    // appear here.
    if (in.fs > 0) s << in.fs;
    else s << "auto (" << stated_rate(in.cs[0]) << ")";
    // Without the cast the stream would print the uint8_t as a character.
    s << ", status " << int(in.status);
    return s.str();
}

} // namespace unit
