// kivtool check-cs and decode's CRCC and bits views, run as a program.
#include "tests/tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs kivtool as a program and compares its exit status and printed text with fixed expectations.
// The blocks below are 48 hex digits, byte 0 first, so the last two digits are byte 23, the CRCC.
// Each test puts blocks and options on a command line, passes it to kivtool() and reads status and
// out of the ToolRun it gets back. Status 0 means the command did its work and found no fault to
// report, 1 that check-cs found a fault, 2 that the arguments were refused.
const std::string kProMinimum = "01" + std::string(44, '0') + "32";  // right CRCC
const std::string kProNoCrcc = "01" + std::string(46, '0');          // byte 23 left 0
const std::string kProWrong = "01" + std::string(44, '0') + "33";    // CRCC one off
// Byte 0 is 0x85: bit 0 professional, bit 2 no emphasis, bit 7 48 kHz. Byte 2 is 0x2C: bits 0-2
// give 4, main audio up to 24 bits, and bits 3-5 give 5, which under that maximum means 24 bits.
const std::string kPro48 = "85022C" + std::string(40, '0') + "6D";   // 48 kHz, 24 bits, right CRCC
// The channel number is the high nibble of byte 2, so 0x10 is A and 0x20 below is B.
const std::string kConA = "000010" + std::string(42, '0');           // consumer, channel A
const std::string kConB = "000020" + std::string(42, '0');           // consumer, channel B
const std::string kCon48B = "00002002" + std::string(40, '0');       // channel B at 48 kHz

TEST(KivtoolCheck, VerdictsAndExitCodes) {
    struct Case {
        std::string args;
        int status;
        std::vector<std::string> lines; // each must appear as a whole line
    } cases[] = {
        {kProMinimum, 0, {"ok    CRCC, byte 23: 0x32, the CRC over bytes 0-22"}},
        {kProNoCrcc, 0,
         {"ok    CRCC, byte 23: none (byte 23 is 0), as minimum use allows; the CRC over bytes 0-22 would be 0x32"}},
        {kProWrong, 1, {"fault CRCC, byte 23: byte 23 is 0x33, the CRC over bytes 0-22 is 0x32"}},
        {kPro48 + " --fs 47950", 1,
         {"fault Sample rate, byte 0 bits 6-7, byte 4 bit 7: stated 48 kHz, measured 47950.0 Hz, -1041.7 ppm: nearer "
          "47.952 kHz"}},
        {kPro48 + " --fs=48000.5", 0, {"ok    Sample rate, byte 0 bits 6-7, byte 4 bit 7: stated 48 kHz, measured 48000.5 Hz, +10.4 ppm"}},
        {kProMinimum + " --fs 44100.8", 0,
         {"ok    Sample rate, byte 4 bits 3-7: none stated; measured 44100.8 Hz, nearest standard rate 44.1 kHz (+18.1 ppm)"}},
        {kConA + " " + kConB, 0,
         {"ok    A Channel use, byte 0 bit 0: Consumer (IEC 60958-3)",
          "ok    A/B Channel number, byte 2 bits 4, 5: A A, B B: may differ, it names the channel each subframe carries"}},
        {kConA + " " + kCon48B + " --fs 48000", 1,
         {"fault A/B Sample frequency, byte 3 bit 1: A 44.1 kHz, B 48 kHz: must match, both subframes of one interface "
          "must agree",
          "fault A Sample rate, byte 3 bits 0-5: stated 44.1 kHz, measured 48000.0 Hz, +88435.4 ppm: beyond Level II "
          "(±1000 ppm)",
          "ok    B Sample rate, byte 3 bits 0-5: stated 48 kHz, measured 48000.0 Hz, +0.0 ppm, within Level II (±1000 ppm)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = kivtool("check-cs " + c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        // The newline put before the output lets its first line match like the others. Requiring
        // one on both sides makes the match a whole line, so extra text after "+10.4 ppm" would
        // fail.
        for (const std::string& line : c.lines) EXPECT_NE(("\n" + r.out).find("\n" + line + "\n"), std::string::npos) << line << "\n" << r.out;
    }
}

// Status 2 keeps a refused command line apart from a block with faults, which gives 1. Positions
// in the message count from 1: the G after 47 good digits is at 48.
TEST(KivtoolCheck, BadInputIsRefusedWithAReason) {
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"", "usage: kivtool check-cs HEX48 [HEX48] [--fs HZ]"},
        {"0100", "a block is 48 hex digits, byte 0 first: \"0100\" has 4"},
        {kProMinimum.substr(0, 47) + "G", "has \"G\" at position 48"},
        {kProMinimum + " " + kProMinimum + " " + kProMinimum, "at most two blocks"},
        {kProMinimum + " --fs", "--fs takes the measured sample rate in Hz, a positive number"},
        {kProMinimum + " --fs -48000", "a positive number, not -48000"},
        {kProMinimum + " --fs 48k", "not 48k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = kivtool("check-cs " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

// decode only reports: a wrong CRCC still exits with 0, where check-cs gives 1 for the same block.
TEST(KivtoolCheck, DecodeSaysWhetherTheCrccIsRight) {
    struct Case {
        std::string args;
        const char* last; // the last line
    } cases[] = {
        {kProMinimum, "CRCC\tright (0x32)"},
        {kProWrong, "CRCC\twrong: byte 23 is 0x33, the CRC over bytes 0-22 is 0x32"},
        {kProNoCrcc, "CRCC\tnone (byte 23 is 0), as minimum use allows; the CRC over bytes 0-22 would be 0x32"},
        {kConA + " " + kPro48, "CRCC\tnone (consumer)\tright (0x6D)"},
        {kConA, "SCMS\t"}, // a consumer block alone gets no CRCC line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = kivtool("decode " + c.args);
        ASSERT_EQ(r.status, 0) << r.out;
        // The final newline is dropped so that rfind finds the break before the last line, not the
        // one after it.
        const std::string out = r.out.substr(0, r.out.size() - 1);
        // Only as many characters as c.last has are compared, so "SCMS\t" matches whatever value
        // follows it.
        EXPECT_EQ(out.substr(out.rfind('\n') + 1).substr(0, std::string(c.last).size()), c.last);
    }
}

TEST(KivtoolCheck, DecodeBitsShowsEveryByteWithItsFields) {
    ToolRun r = kivtool("decode --bits " + kPro48);
    ASSERT_EQ(r.status, 0) << r.out;
    // One row for each of the 24 bytes leaves two further lines.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 26);
    // A row gives the byte number, the bits with bit 7 on the left, the hex value and the fields.
    // Byte 7 lies inside the four characters that start at byte 6, so it has only the field's name
    // in brackets.
    for (const char* line : {
             "   0  10000101  85   bit 0 Channel use: Professional; bit 1 Data use: Audio; bits 2-4 Emphasis: None; "
             "bit 5 Locking of source: Locked; bits 6-7 Sample frequency: 48 kHz",
             "   2  00101100  2C   bits 0-2 AUX bits use: Main audio (max. 24 bits); bits 3-5 Audio word length: 24 bits "
             "(of max. 24); bits 6-7 Alignment level: Not indicated",
             "   7  00000000  00   (Origin)",
             "  23  01101101  6D   bits 0-7 CRCC: right (0x6D)",
         })
        EXPECT_NE(r.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << r.out;
    // Bit 0 of byte 0 is 0 here, so the same byte positions must be explained with the consumer
    // fields.
    r = kivtool("decode --bits " + kConB);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("   2  00100000  20   bits 0-3 Source number: Unspecified; bits 4-7 Channel number: B\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("   3  00000000  00   bits 0-3 Sample frequency: 44.1 kHz; bits 4-5 Clock accuracy: Level II, "
                         "±1000 ppm; bits 6-7 Reserved: 0\n"),
              std::string::npos)
        << r.out;
    // A block of the wrong length and a missing block are both refused with 2, but with different
    // texts.
    r = kivtool("decode --bits 0100");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("a block is 48 hex digits"), std::string::npos);
    r = kivtool("decode --bits");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("usage: kivtool decode --bits HEX48"), std::string::npos);
}

} // namespace
