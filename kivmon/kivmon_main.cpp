// kivmon: unattended monitoring of a KIV-1 unit's link with the error and level analyser's
// program, without a display.
#include "kivmon/monitor.h"
#include "kivmon/options.h"
#include "platform/program_options.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    MonitorOptions o;
    std::string error;
    switch (parse_options(std::vector<std::string>(argv + 1, argv + argc), o, &error)) {
    case OptionsResult::Help: std::fputs(kMonitorHelp, stdout); return 0;
    case OptionsResult::Version: program_options::print_version({"kivmon", kMonitorHelp}); return 0;
    case OptionsResult::Error: std::fprintf(stderr, "kivmon: %s\nTry 'kivmon --help'.\n", error.c_str()); return 2;
    case OptionsResult::Run: break;
    }
    return run_monitor(o);
}
