// Parsing and checking kivmon's options and configuration files.
#include "kivmon/options.h"

#include "platform/kernel.h"

#include <cerrno>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

// Turns the command line and the configuration files into one MonitorOptions. parse_options cuts
// each argument into a key and a value, and configuration lines are cut the same way; both end in
// apply, which checks the value and stores it. Options take effect as they are read, which is why
// a later one wins and why the options may be partly changed after an error. The first error ends
// the parsing, and its text gains the line number and the file's path on the way out. The limits
// and defaults in the help text are written by hand and must follow apply and MonitorOptions.
const char* const kMonitorHelp =
    "usage: kivmon --port PORT [OPTION]...\n"
    "Records the error and level analyser of a KIV-1 unit without a display, for as long as it runs:\n"
    "rolling \".erl\" recordings, an event log of JSON lines and, when asked, Prometheus metrics.\n"
    "\n"
    "  --port PORT          the unit's serial port: a device (/dev/ttyUSB0), an entry of the port\n"
    "                       map (~/.config/kiv1/ports/COM2, or COM1 ... COM4 by name), or HOST:PORT\n"
    "                       (or rfc2217://HOST:PORT) of a network serial port (RFC 2217)\n"
    "  --out DIR            folder of the recordings (default: the current folder; made if missing)\n"
    "  --name NAME          title of the recordings, start of their file names NAME-YYYYMMDDTHHMMSSZ.erl\n"
    "                       and the label \"name\" of every metric (letters, digits, '.', '_', '-';\n"
    "                       default kivmon)\n"
    "  --file-length STEPS  seconds per recording, 1 ... 6000 (default 6000, 1:40:00)\n"
    "  --metrics HOST:PORT  serve the metrics at http://HOST:PORT/metrics (default: none)\n"
    "  --events FILE        append the events to FILE (default: standard output)\n"
    "  --rate 9600|19200    download rate of the unit's program (default 19200)\n"
    "  --over N             full-scale samples from which a record counts as over (default 2)\n"
    "  --silence DB SECONDS a channel quieter than DB dBFS for SECONDS is silent (default -60 10)\n"
    "  --write-every SECONDS  write the current recording this often, 1 ... 3600 (default 60)\n"
    "  --config FILE        read options from FILE: KEY=VALUE lines with the names above without\n"
    "                       the dashes (port=/dev/ttyUSB0, silence=-60 10); '#' starts a comment;\n"
    "                       later options win\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "The current recording is written every 60 s (the new version replaces the old one whole); SIGHUP\n"
    "starts a new recording; SIGTERM and SIGINT end the recording and exit. A lost link is\n"
    "restarted after 1, 2, 4 ... 60 s; the seconds without records stay in the recording without\n"
    "data.\n"
    "Exit status: 0 after SIGTERM or SIGINT; 1 when the recordings' folder, the event log or the\n"
    "metrics' address cannot be used; 2 for wrong options.\n";

namespace {

// Reads a decimal integer within lo ... hi and leaves out untouched on failure. The empty text is
// refused first, because strtol would read it as 0 without complaint.
bool whole_number(const std::string& text, long lo, long hi, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old value would look like a
    // failure.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // A rest after the digits, as in "10s", leaves end short of the terminator and is refused.
    if (*end || errno || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

bool decimal(const std::string& text, double lo, double hi, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // isfinite is needed for "nan", which would pass both range comparisons, since each of them is
    // false for it.
    if (*end || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The name begins the recordings' file names, so a '/' must not get in; a leading '.' would hide
// the files and a leading '-' would look like an option to other programs.
bool good_name(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == '.' || name[0] == '-') return false;
    // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
    return true;
}

// HOST:PORT, [V6]:PORT or :PORT with a port 1 ... 65535.
bool good_listen(const std::string& text) {
    // The last colon parts host and port, so the colons inside a bracketed IPv6 host stay with the
    // host.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    int port = 0;
    if (!whole_number(text.substr(colon + 1), 1, 65535, port)) return false;
    const std::string host = text.substr(0, colon);
    // An empty host passes, as in ":9851"; a pasted URL is refused for its slashes.
    return host.find_first_of(" /") == std::string::npos;
}

// Returns false in every case, so a check can store its reason and leave in one statement; a null
// error drops the reason.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// One option by its name without the dashes; value holds its argument (both for "silence").
bool apply(const std::string& key, const std::string& value, MonitorOptions& o, std::string* error) {
    if (key == "port") {
        if (value.empty()) return fail(error, "--port takes a device, a port map entry or HOST:PORT");
        o.port = value;
    } else if (key == "out") {
        if (value.empty()) return fail(error, "--out takes a folder");
        o.out = value;
    } else if (key == "name") {
        if (!good_name(value))
            return fail(error, "--name takes 1 to 64 letters, digits, '.', '_' or '-', not starting with '.' or '-'");
        o.name = value;
    } else if (key == "file-length") {
        if (!whole_number(value, 1, 6000, o.file_length)) return fail(error, "--file-length takes 1 ... 6000 steps");
    } else if (key == "metrics") {
        if (!good_listen(value)) return fail(error, "--metrics takes HOST:PORT, for example 127.0.0.1:9851");
        o.metrics = value;
    } else if (key == "events") {
        if (value.empty()) return fail(error, "--events takes a file");
        o.events = value;
    } else if (key == "rate") {
        // Compared as text, so "019200" or "+9600" is refused although the number would fit.
        if (value != "9600" && value != "19200") return fail(error, "--rate takes 9600 or 19200");
        o.rate = value;
    } else if (key == "over") {
        if (!whole_number(value, 0, 999, o.over)) return fail(error, "--over takes 0 ... 999 full-scale samples");
    } else if (key == "write-every") {
        if (!whole_number(value, 1, 3600, o.write_every)) return fail(error, "--write-every takes 1 ... 3600 seconds");
    } else if (key == "silence") {
        // Both values arrive in one text: "-60 10" gives the level -60 and 10 seconds. A third
        // word is refused, and a missing second one leaves secs empty, which whole_number turns
        // down.
        std::istringstream words(value);
        std::string db, secs, rest;
        words >> db >> secs;
        if (words >> rest || !decimal(db, -150, 0, o.silence_db) || !whole_number(secs, 1, 86400, o.silence_secs))
            return fail(error, "--silence takes a level in dB (-150 ... 0) and seconds (1 ... 86400)");
    } else {
        return fail(error, "unknown option \"" + key + "\"");
    }
    return true;
}

bool apply_config_file(const std::string& path, MonitorOptions& o, std::string* error) {
    std::string text;
    // The limit is 1 << 20, that is 1048576 bytes.
    if (!kernel::read_regular_file(path, 1 << 20, text)) return fail(error, "cannot read the configuration " + path);
    if (!apply_config_text(text, o, error)) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

// Cuts blanks at both ends, and the '\r' that lines ending in CR LF keep after getline.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    // A text of blanks alone has no first character to cut from, and npos would make substr throw.
    if (a == std::string::npos) return "";
    // The length counts both ends: for " ab " the first is 1 and the last 2, so 2 - 1 + 1 = 2
    // characters stay.
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

} // namespace

bool apply_config_text(const std::string& text, MonitorOptions& o, std::string* error) {
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines count as well, so n is the line number an editor shows.
    for (int n = 1; std::getline(in, line); ++n) {
        line = trim(line);
        // A '#' starts a comment only at the front of the line; after a value it belongs to the
        // value.
        if (line.empty() || line[0] == '#') continue;
        // The first '=' parts the line, so a value may contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return fail(error, "line " + std::to_string(n) + ": not KEY=VALUE");
        const std::string key = trim(line.substr(0, eq));
        // Refusing this key keeps a file from including itself, directly or in a circle.
        if (key == "config") return fail(error, "line " + std::to_string(n) + ": a configuration names no other");
        // The reason is caught separately, so that the line number can go in front of it.
        std::string why;
        if (!apply(key, trim(line.substr(eq + 1)), o, &why)) return fail(error, "line " + std::to_string(n) + ": " + why);
    }
    return true;
}

// Works from left to right; help or version returns at once, unless an error came before it.
OptionsResult parse_options(const std::vector<std::string>& args, MonitorOptions& o, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") return OptionsResult::Help;
        if (a == "--version" || a == "-V") return OptionsResult::Version;
        if (a.rfind("--", 0) != 0) {
            fail(error, "unexpected argument \"" + a + "\"");
            return OptionsResult::Error;
        }
        std::string key = a.substr(2), value;
        const size_t eq = key.find('=');
        // Counts only for the form without '='. In "--silence=-60 10" both values sit in one
        // argument.
        const int takes = key == "silence" ? 2 : 1;
        static const char* const kKeys[] = {"port", "out",  "name",    "file-length", "metrics",
                                            "events", "rate", "over", "silence",     "config", "write-every"};
        // Checked before the value is fetched, so an unknown last option is called unknown, not
        // short of a value. A new option must be added here as well as in apply, or only
        // configuration files could set it.
        if (std::none_of(std::begin(kKeys), std::end(kKeys),
                         [&key](const char* k) { return key.substr(0, key.find('=')) == k; })) {
            fail(error, "unknown option \"" + a + "\"");
            return OptionsResult::Error;
        }
        if (eq != std::string::npos) {
            value = key.substr(eq + 1);
            key.resize(eq);
        } else {
            // For "--silence -60" alone, i is 0 and the size 2; 0 + 2 >= 2 holds, so the second
            // value is missing.
            if (i + size_t(takes) >= args.size()) {
                fail(error, a + " needs " + (takes == 2 ? "two values" : "a value"));
                return OptionsResult::Error;
            }
            // Taken whatever it begins with, since a level such as -60 starts with a dash.
            value = args[++i];
            // Joined by a blank into the form a configuration line has, so apply reads both alike.
            if (takes == 2) value += " " + args[++i];
        }
        // A configuration is read at its place in the order: it overrides the options before it
        // and yields to those after it.
        const bool ok = key == "config" ? apply_config_file(value, o, error) : apply(key, value, o, error);
        if (!ok) return OptionsResult::Error;
    }
    // Checked only at the end, because the port may come from a configuration file.
    if (o.port.empty()) {
        fail(error, "no --port given");
        return OptionsResult::Error;
    }
    return OptionsResult::Run;
}
