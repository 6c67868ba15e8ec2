// An analyser file that reaches sideways into another function: the layer check must refuse it.
#include "document/file_commands.h"
#include "chstatus/cst_document.h"
