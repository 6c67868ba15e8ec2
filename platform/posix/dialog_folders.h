// The folder each kind of file was last opened from or saved to, so that the next file dialog
// for that kind starts there. Kept in a file of its own beside KIV1.INI, never in KIV1.INI.
#pragma once

#include <string>

namespace dialog_folders {

// The file beside KIV1.INI that holds the folders, one "kind=folder" line each.
constexpr const char* kFileName = "folders.ini";

// The kind of file a dialog's first filter pattern selects: "erl" for "*.erl" (lower case);
// empty for a pattern that names no single extension ("*.*", "*").
std::string kind_of(const char* pattern);
// The folder last used for the kind, while it is still a directory; else empty (the dialog then
// starts in the current directory).
std::string start_folder(const std::string& kind);
// Remembers the folder of chosen_file (an absolute path) for the kind. A failure to write the
// file is not reported: the next dialog starts in the current directory.
void remember(const std::string& kind, const std::string& chosen_file);

} // namespace dialog_folders
