// kivmon's options: from the command line and from configuration files of KEY=VALUE lines (the
// same names without the dashes), in the order given, so a later one wins.
#pragma once

#include <string>
#include <vector>

struct MonitorOptions {
    std::string port;              // a device, a ports/COMn entry, COM1 ... COM4, or HOST:PORT
    std::string out = ".";         // the folder of the recordings
    std::string name = "kivmon";   // the recordings' title and file names, the metrics' label
    int file_length = 6000;        // steps per file
    std::string metrics;           // HOST:PORT of the metrics; empty: none
    std::string events;            // the event log; empty: standard output
    std::string rate = "19200";    // download rate
    int over = 2;                  // full-scale samples from which a record is over
    double silence_db = -60;       // quieter than this is silence ...
    int silence_secs = 10;         // ... for this long
    int write_every = 60;          // seconds between writes of the current file
};

enum class OptionsResult { Run, Help, Version, Error };

// Parses argv[1 ...]; on Error, *error says why.
OptionsResult parse_options(const std::vector<std::string>& args, MonitorOptions& o, std::string* error);
// Applies the KEY=VALUE lines of a configuration text ('#' starts a comment line).
bool apply_config_text(const std::string& text, MonitorOptions& o, std::string* error);

extern const char* const kMonitorHelp;
