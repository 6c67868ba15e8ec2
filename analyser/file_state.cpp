// The file state of the file functions.
#include "analyser/file_state.h"

FileState files;

void reset_file_state() { files = FileState{}; }
