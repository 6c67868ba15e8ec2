// The file state of the file functions: the current file's name and path, and whether the
// recording or the output channel status has changed since it was last saved.
#pragma once

#include <cstdint>

struct FileState {
    char CurFileName[256] = {}; // shown in the title after ": "
    char CurPathName[256] = {};
    uint16_t ErlNotSaved = 0; // the analyser's recording has unsaved data
    uint16_t CstNotSaved = 0; // the modifier's output channel status has unsaved changes
};
extern FileState files;
void reset_file_state();
