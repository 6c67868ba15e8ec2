// The body of a channel status file (".cst"): the modifier's output state as text rows. The file
// commands write the comment and its 0 byte before it and read them before calling Read_Cst.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A channel status file has a few hundred bytes after its comment: what lies beyond this many is
// no part of one and is not read.
constexpr size_t kCstBodyMax = 64 * 1024;

// Appends the empty line, the format line and the row lines of the current OutState.
void Write_Cst(std::string& out);
// Loads the rows of body (the bytes after the comment's 0 byte) into OutState and redraws the
// modifier's tables.
void Read_Cst(std::string_view body);
