// kivunit's settings: from the command line at start, changed by commands on standard input.
#pragma once

#include "unit/analyser_program.h"
#include "unit/chstatus_program.h"
#include "unit/faults.h"
#include "unit/level_signal.h"

#include <string>

namespace unit {

struct Options {
    std::string link;     // symlink made to the pty's slave
    std::string listen;   // tcp:[HOST:]PORT: a network serial port (RFC 2217) in place of a pty
    std::string timeline; // JSON-lines file
    double max_secs = 0;  // exit after this long; 0: no limit
    bool silent = false;  // never answers, sends nothing
    bool byte_paced = false; // every byte written at its own time, as a real line delivers them
    bool answer_second_try = false; // of the boots of answering programs only every second answers
    bool one_byte = false;          // answers with a single byte, then stays quiet
    double quiet_after = -1;        // stops sending records this many seconds after a boot; < 0: off
    double answer_delay_ms = 2;     // the answer follows the PC's switch to 4800 baud this much later
    ChStatusInput chstatus;         // what the channel status program measures
    LevelInput level;               // what the level meter programs measure
    AnalyserInput analyser;         // the interface errors and the clock of the analyser program
    Scenario scenario;              // corrupted records, pauses, the script
    Faults faults;                  // hang-ups, floods, the wrong rate, resets of its own
    bool loop = false;              // the modifier's input follows its last good output block
    unsigned stall_capture_ms = 0; // test seam: the capture's reader stalls once, a second in
    bool help = false;
    bool version = false;
};

// Fills o from the arguments; false with a message for a bad one.
bool parse_args(int argc, char** argv, Options& o, std::string& error);

enum class Command { Done, Quit, Error };
// One line of standard input ("silent on", "quiet-after 5", "quit"); reply says what happened.
Command apply_command(const std::string& line, Options& o, std::string& reply);

// An on/off value of a command or option: on, 1, yes or off, 0, no; false for anything else.
bool parse_switch(const std::string& s, bool& out);

// Options and commands, as --help prints them.
const char* help_text();

} // namespace unit
