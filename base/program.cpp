// The program state and the watchdog's feed.
#include "base/program.h"

ProgramState program;

void reset_program_state() { program = ProgramState{}; }

void Watchdog_Feed() { program.WatchdogCT = 0; }
