// kivmon's run: the link with its restarts, the records into rolling recordings, the events, the
// metrics and the signals, until SIGTERM or SIGINT.
#pragma once

#include "kivmon/options.h"

constexpr const char* kMonitorVersion = KIV_VERSION;

// Runs until stopped; returns the exit status.
int run_monitor(const MonitorOptions& o);
