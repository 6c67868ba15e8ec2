// The file state of the file functions.
#include "base/file_state.h"

FileState files;

void reset_file_state() { files = FileState{}; }
