// Command-line options and standard-input commands of kivunit.
#include "unit/options.h"

#include "unit/level_records.h"
#include "unit/live_capture.h"

#include <cstdlib>
#include <sstream>

namespace unit {
namespace {

bool parse_number(const std::string& s, double& out) {
    // Without this test an empty string would pass as 0: strtod converts nothing and leaves `end`
    // on the terminator, which the check below takes for a complete read.
    if (s.empty()) return false;
    char* end = nullptr;
    double v = strtod(s.c_str(), &end);
    // `end` must have reached the terminator, so "12ms" fails at the "m" instead of counting as
    // 12. Negative values are refused here too, which keeps -1 free to mean "off" for quiet-after.
    if (!end || *end || v < 0) return false;
    out = v;
    return true;
}

} // namespace

// Takes exact lower-case words only; "On" is refused. As with parse_number, `out` keeps its value
// when the word is not known, and apply_command relies on that when it passes a live option.
bool parse_switch(const std::string& s, bool& out) {
    if (s == "on" || s == "1" || s == "yes") out = true;
    else if (s == "off" || s == "0" || s == "no") out = false;
    else return false;
    return true;
}

// One string literal built from adjacent pieces, used as the reply to the help command. The
// defaults and limits in it are plain text, not taken from the code, so a change to a default, a
// limit or an option name has to be made here as well.
const char* help_text() {
    return "usage: kivunit [options]\n"
           "Stand-in for the KIV-1 measuring unit on a pseudo-terminal: DTR reset, boot loader,\n"
           "the DSP programs' answers and record streams at the pace of 4800 baud.\n"
           "\n"
           "options:\n"
           "  --link PATH         make PATH a symlink to the pty (an existing symlink is replaced)\n"
           "  --listen tcp:[HOST:]PORT  serve a network serial port (RFC 2217, one client at a\n"
           "                      time) instead of a pty; HOST 127.0.0.1 unless given; PORT 0:\n"
           "                      any free port (the timeline's start event names it)\n"
           "  --timeline FILE     write the timeline as JSON lines to FILE\n"
           "  --max-secs N        exit after N seconds\n"
           "  --silent            never answer, send nothing\n"
           "  --byte-paced        write every byte at its own time, as a real line delivers them\n"
           "                      (a wake-up per byte; by default a record goes in a few groups)\n"
           "  --answer-second-try of the boots of answering programs only every second one\n"
           "                      answers (the first try of each start stays unanswered)\n"
           "  --one-byte          answer with one byte only, then stay quiet\n"
           "  --quiet-after N     stop sending records N seconds after each boot\n"
           "  --answer-delay MS   answer MS milliseconds after the switch to 4800 baud (2); the\n"
           "                      program waits 59 ms for it\n"
           "\n"
           "  level input (the RMS and the peak level meter programs; SIGNAL below):\n"
           "  --left SIGNAL       the signal at the left input (sine:-20)\n"
           "  --right SIGNAL      the signal at the right input (sine:-20)\n"
           "  --over N            N full-scale samples in every record's period of both inputs (0)\n"
           "  --input alsa:DEVICE both inputs from a sound card's capture: channel 1 left, 2 right\n"
           "\n"
           "  analyser input (the error and level analyser program; levels and --over above):\n"
           "  --error KIND        the interface reports the error KIND: nolock, biphase, parity,\n"
           "                      crc or validity (repeat for several)\n"
           "  --time-scale K      the unit's clock runs K times faster than real time (1)\n"
           "\n"
           "  every record-sending program:\n"
           "  --corrupt P         a share P (0 ... 1) of the records goes with a wrong check\n"
           "  --rate BAUD         the unit sends at BAUD (50 ... 1000000) whatever the line's\n"
           "                      rate: the PC gets what its receiver samples at its own\n"
           "  --script FILE       lines \"SECONDS COMMAND\": the commands below, run at those\n"
           "                      seconds after each boot of a function program (# comments)\n"
           "\n"
           "  channel status input (the channel status programs):\n"
           "  --cs BLOCK          both subframes' channel status: a preset or 48 hex digits\n"
           "                      (24 bytes, byte 0 first); presets: cd (consumer CD,\n"
           "                      44.1 kHz), dat48 (consumer DAT, 48 kHz), pro48 (professional,\n"
           "                      48 kHz, origin ORIG, destination DEST, sample number and\n"
           "                      time of day, with its CRCC); default cd\n"
           "  --cs1 BLOCK         subframe 1 only\n"
           "  --cs2 BLOCK         subframe 2 only\n"
           "  --alt-copyright     the copyright bit of consumer blocks alternates\n"
           "  --fs HZ|auto        sample rate measured (1000 ... 1000000 Hz); auto: the rate\n"
           "                      subframe 1's channel status states (48 kHz when none)\n"
           "  --status CODE       receiver status reported: ok, crc (CRC error), receive\n"
           "                      (receive error), nolock (no lock) or a code 0 ... 15\n"
           "  --loop              the modifier program's input follows the last good output\n"
           "                      block the PC sent (its output cabled back to its input)\n"
           "  --stall-capture MS  (for tests) a second after the start, the captures' reader\n"
           "                      stalls once for MS ms, as an overloaded machine's would\n"
           "  --help              this text\n"
           "  --version           the version\n"
           "\n"
           "signals (SIGNAL), sampled at 48 kHz:\n"
           "  sine:LEVEL[:FREQ]   a tone, LEVEL its peak in dBFS (above 0 it clips at full scale),\n"
           "                      FREQ in Hz (997)\n"
           "  noise:LEVEL         white noise, uniformly distributed, LEVEL its peak in dBFS (its RMS\n"
           "                      reads 1.8 dB lower)\n"
           "  silence\n"
           "  wav:FILE[:CHANNEL]  a 16- or 24-bit PCM WAV file, mono or stereo, in a loop: channel 1\n"
           "                      at the left input, channel 2 (of a mono file 1) at the right one,\n"
           "                      unless CHANNEL (1 or 2) says\n"
           "  alsa:DEVICE[:CHANNEL]  live capture from an ALSA device (arecord -l lists them;\n"
           "                      e.g. hw:1,0 or plughw:CARD=Device), at the device's rate; channel\n"
           "                      1 at the left input, 2 at the right one unless CHANNEL says; the\n"
           "                      card's channel status and lock state feed the channel status\n"
           "                      program where the card reports them\n"
           "\n"
           "commands on standard input, one per line:\n"
           "  silent on|off\n"
           "  answer-second-try on|off\n"
           "  one-byte on|off\n"
           "  quiet-after N|off\n"
           "  answer-delay MS\n"
           "  left SIGNAL, right SIGNAL\n"
           "  over N\n"
           "  input alsa:DEVICE   both inputs from a capture\n"
           "  stall-capture MS    (for tests) the capture's reader stalls once for MS ms\n"
           "  cs BLOCK, cs1 BLOCK, cs2 BLOCK\n"
           "  alt-copyright on|off\n"
           "  fs HZ|auto\n"
           "  status CODE         set the receiver status\n"
           "  error KIND on|off   an interface error of the analyser program\n"
           "  time-scale K, corrupt P\n"
           "  pause SECONDS       no records for that long, then go on\n"
           "  hangup SECONDS      the pty hangs up (the PC's port reads end), a fresh pty at\n"
           "                      the link after SECONDS\n"
           "  flood BYTE SECONDS  BYTE (0 ... 255, 0xFF) in place of the records for SECONDS\n"
           "  garbage SECONDS     random bytes in place of the records for SECONDS\n"
           "  rate BAUD|off       send at BAUD from now on; off: at the line's rate\n"
           "  reset-self          drop back to the boot loader at once, mid-record (as after a\n"
           "                      power glitch): silent until the PC resets and boots it\n"
           "  loop on|off\n"
           "  status              print the settings\n"
           "  help                this text\n"
           "  quit                exit\n";
}

// Walks the arguments from left to right and writes each into `o` as it goes; the first bad one
// ends the walk with false and a message in `error`. Options before the bad one have then already
// been stored, so after a failure `o` is partly filled. For the plain fields set here, a repeated
// option overwrites the earlier value.
bool parse_args(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Fetches the argument after the current option and moves `i` on to it, so that the loop
        // does not read the value as an option of its own. The next argument is taken as it
        // stands, even when it begins with dashes. It must be called once per option that takes a
        // value.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        // Filled in by is_cs_option: whether the channel status option found takes a value. A
        // plain switch consumes no argument, and `v` then reaches apply_cs_option empty.
        bool cs_value = false;
        bool scenario_ok = false;
        // The three option families kept elsewhere (faults, scenario, channel status) are asked
        // first, so a name one of them claims does not reach the comparisons below. The fault and
        // scenario handlers report success through `scenario_ok` and get `error` to put the reason
        // in.
        if (is_fault_option(a)) {
            if (!value(v)) return false;
            apply_fault_option(a, v, o, error, scenario_ok);
            if (!scenario_ok) return false;
        } else if (is_scenario_option(a)) {
            if (!value(v)) return false;
            apply_scenario_option(a, v, o, error, scenario_ok);
            if (!scenario_ok) return false;
        } else if (is_cs_option(a, cs_value)) {
            if (cs_value && !value(v)) return false;
            if (!apply_cs_option(a, v, o.chstatus, error)) return false;
        } else if (a == "--link") {
            if (!value(o.link)) return false;
        } else if (a == "--listen") {
            if (!value(o.listen)) return false;
        } else if (a == "--timeline") {
            if (!value(o.timeline)) return false;
        } else if (a == "--max-secs" || a == "--quiet-after") {
            if (!value(v)) return false;
            // Both options share this check, and the value goes through a local so that the field
            // is chosen only once, after the number has proved good.
            double d;
            if (!parse_number(v, d)) {
                error = a + ": not a number of seconds: " + v;
                return false;
            }
            (a == "--max-secs" ? o.max_secs : o.quiet_after) = d;
        } else if (a == "--answer-delay") {
            if (!value(v)) return false;
            // Parsed straight into the option; parse_number leaves the field alone on failure.
            if (!parse_number(v, o.answer_delay_ms)) {
                error = a + ": not a number of milliseconds: " + v;
                return false;
            }
        } else if (a == "--silent") {
            o.silent = true;
        } else if (a == "--byte-paced") {
            o.byte_paced = true;
        } else if (a == "--answer-second-try") {
            o.answer_second_try = true;
        } else if (a == "--one-byte") {
            o.one_byte = true;
        } else if (a == "--loop") {
            o.loop = true;
        } else if (a == "--left" || a == "--right" || a == "--over") {
            if (!value(v)) return false;
            std::string message;
            // Cutting off the two dashes turns "--left" into "left", the name of the matching
            // standard-input command, so set_level_input serves both. Its message goes into a
            // separate string so that the option's name can be put in front.
            if (set_level_input(a.substr(2), v, o.level, message) != LevelSetting::Done) {
                error = a + ": " + message;
                return false;
            }
        } else if (a == "--stall-capture") {
            if (!value(v)) return false;
            double ms;
            // The limit is tested on the double, before the conversion to unsigned below. That
            // conversion drops a fraction: 1500.7 is stored as 1500.
            if (!parse_number(v, ms) || ms > 60000) {
                error = a + " takes milliseconds, up to 60000";
                return false;
            }
            // Only noted here. The command of the same name in apply_command stalls the captures
            // at once instead of setting this field.
            o.stall_capture_ms = unsigned(ms);
        } else if (a == "--input") {
            if (!value(v)) return false;
            std::string message;
            if (!set_both_inputs(v, o.level, message)) {
                error = a + ": " + message;
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            // Only sets a flag and parsing goes on, so a bad option after --help still makes the
            // whole parse fail.
            o.help = true;
        } else if (a == "--version" || a == "-V") {
            o.version = true;
        } else {
            error = "unknown option " + a + " (see --help)";
            return false;
        }
    }
    // Tested after the loop so that the order of the two options does not matter. An empty path or
    // address counts as not given.
    if (!o.link.empty() && !o.listen.empty()) {
        error = "--link and --listen are alternatives: give one";
        return false;
    }
    return true;
}

// Runs one command line against the live options and leaves the answer or the error text in
// `reply`. The line is offered in turn to the level input, scenario and fault handlers, then to
// the one-argument commands; the first that claims it decides the result. A new command must
// therefore not reuse a name that an earlier handler takes.
Command apply_command(const std::string& line, Options& o, std::string& reply) {
    std::istringstream in(line);
    std::string cmd, arg, extra;
    in >> cmd >> arg >> extra;
    // Clears the previous answer, so a blank line returns Done with an empty reply.
    reply.clear();
    if (cmd.empty()) return Command::Done;
    // A signal is the rest of the line: a file name may hold spaces.
    std::string value = extra.empty() ? arg : "";
    // Other commands that came with a third word keep the empty value set above, so
    // set_level_input does not see the first of two words as if it were the whole argument.
    if ((cmd == "left" || cmd == "right") && !arg.empty()) {
        // Skips the command word and the blanks after it, then trims blanks and a carriage return
        // at the end. For "left wav:/a b.wav" the signal starts at index 5, the last character is
        // at 16, and 16 + 1 - 5 = 12 characters give "wav:/a b.wav". The test for a non-empty
        // `arg` ensures there is something to find.
        size_t at = line.find_first_not_of(" \t", line.find(cmd) + cmd.size());
        value = line.substr(at, line.find_last_not_of(" \t\r") + 1 - at);
    }
    // Every command passes through here first; NotMine means the name belongs to someone else and
    // the search goes on.
    LevelSetting ls = set_level_input(cmd, value, o.level, reply);
    if (ls != LevelSetting::NotMine) return ls == LevelSetting::Done ? Command::Done : Command::Error;
    bool scenario_ok = false;
    // Two results: the return value says whether the command was the handler's, `scenario_ok`
    // whether it succeeded. A claimed command that failed must stop here as an error and not fall
    // through to "unknown command".
    if (apply_scenario_command(cmd, arg, extra, o, reply, scenario_ok))
        return scenario_ok ? Command::Done : Command::Error;
    if (apply_fault_command(cmd, arg, extra, o, reply, scenario_ok))
        return scenario_ok ? Command::Done : Command::Error;
    // Must stay below the scenario and fault handlers, which take a third word, as in "flood 255
    // 2" or "error crc on". The commands from here on have one argument at most.
    if (!extra.empty()) {
        reply = "too many words: " + line;
        return Command::Error;
    }
    // Only reports the wish to end; stopping is left to the caller. "exit" works as well, though
    // the help text names only "quit".
    if (cmd == "quit" || cmd == "exit") return Command::Quit;
    if (cmd == "input") {
        return set_both_inputs(arg, o.level, reply) ? Command::Done : Command::Error;
    }
    if (cmd == "stall-capture") {
        double ms;
        if (!parse_number(arg, ms) || ms > 60000) {
            reply = "stall-capture takes milliseconds, up to 60000";
            return Command::Error;
        }
        // Acts on the captures in use right away and stores nothing in the options.
        stall_live_inputs(unsigned(ms));
        reply = "stall-capture " + arg;
        return Command::Done;
    }
    if (cmd == "help") {
        reply = help_text();
        return Command::Done;
    }
    bool cs_ok = false;
    // "status" has two meanings: with a code it sets the receiver status and belongs to the
    // channel status handler, alone it prints the settings. The bare word is held back here so
    // that it reaches the branch below.
    if (!(cmd == "status" && arg.empty()) && apply_cs_command(cmd, arg, o.chstatus, reply, cs_ok))
        return cs_ok ? Command::Done : Command::Error;
    if (cmd == "status") {
        std::ostringstream s;
        s << "silent " << (o.silent ? "on" : "off") << ", answer-second-try " << (o.answer_second_try ? "on" : "off")
          << ", one-byte " << (o.one_byte ? "on" : "off") << ", loop " << (o.loop ? "on" : "off")
          << ", quiet-after ";
        // A negative value stands for "off"; 0 is a real setting and is printed as a number.
        if (o.quiet_after < 0) s << "off";
        else s << o.quiet_after;
        s << ", answer-delay " << o.answer_delay_ms;
        s << ", " << describe_level_input(o.level) << ", " << describe_cs(o.chstatus) << ", " << describe_scenario(o)
          << ", " << describe_faults(o.faults);
        reply = s.str();
        return Command::Done;
    }
    // Points at the option the command names, so that one block below parses, stores and answers
    // for all four switches. Null means the command is none of them. A further switch needs a line
    // here and one in the status output above.
    bool* flag = cmd == "silent" ? &o.silent
                 : cmd == "answer-second-try" ? &o.answer_second_try
                 : cmd == "one-byte" ? &o.one_byte
                 : cmd == "loop"     ? &o.loop
                                     : nullptr;
    if (flag) {
        // Writes through the pointer only when the word is known, so "silent maybe" reports an
        // error and leaves the switch as it was. The reply is made from the stored value: "silent
        // yes" is answered with "silent on".
        if (!parse_switch(arg, *flag)) {
            reply = cmd + " takes on or off";
            return Command::Error;
        }
        reply = cmd + " " + (*flag ? "on" : "off");
        return Command::Done;
    }
    if (cmd == "quiet-after") {
        double d;
        // -1 can be set here only through "off", because parse_number refuses a typed negative
        // number.
        if (arg == "off") o.quiet_after = -1;
        else if (parse_number(arg, d)) o.quiet_after = d;
        else {
            reply = "quiet-after takes a number of seconds or off";
            return Command::Error;
        }
        reply = "quiet-after " + arg;
        return Command::Done;
    }
    if (cmd == "answer-delay") {
        // A missing argument arrives as an empty string and fails here as well, with the old delay
        // kept.
        if (!parse_number(arg, o.answer_delay_ms)) {
            reply = "answer-delay takes a number of milliseconds";
            return Command::Error;
        }
        reply = "answer-delay " + arg;
        return Command::Done;
    }
    // Reached only when no handler and no branch above has claimed the command word.
    reply = "unknown command " + cmd + " (try help)";
    return Command::Error;
}

} // namespace unit
