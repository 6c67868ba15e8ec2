// A meter file that reaches up into the shell: the layer check must refuse it (the placeholders
// header of the operations not built yet excepted).
#include "meters/level_peak.h"
#include "shell/pending_ops.h"
#include "shell/shell.h"

