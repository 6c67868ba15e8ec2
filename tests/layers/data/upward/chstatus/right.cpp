// A function file that includes the layers below it: allowed.
#include "document/file_commands.h"
#include "link/link.h"
