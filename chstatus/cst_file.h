// The body of a channel status file (".cst"): the modifier's output state as text rows. The file
// commands write the comment and its 0 byte before it and read them before calling Read_Cst.
#pragma once

#include <string>
#include <string_view>

// Appends the empty line, the format line and the row lines of the current OutState.
void Write_Cst(std::string& out);
// Loads the rows of body (the bytes after the comment's 0 byte) into OutState and redraws the
// modifier's tables. false, changing nothing, when the body names no format.
bool Read_Cst(std::string_view body);
