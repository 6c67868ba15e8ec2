// A meter file that reaches up into the shell: the layer check must refuse it.
#include "meters/level_peak.h"
#include "shell/shell.h"

