// A shell file that includes downwards: allowed.
#include "meters/level_peak.h"
