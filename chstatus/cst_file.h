// The body of a channel status file (".cst"): the modifier's output state as text rows. The file
// commands write the comment and its 0 byte before it and read them before calling Read_Cst.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// A channel status file has a few hundred bytes after its comment: what lies beyond this many is
// no part of one and is not read.
constexpr size_t kCstBodyMax = 64 * 1024;
constexpr size_t kCstCommentPlace = 255;

// A channel status file as read from f, by the program and by kivtool alike: the comment up to its
// 0 byte (its first kCstCommentPlace characters kept), whether the 0 byte came, then the body, at
// most about kCstBodyMax bytes, with CR LF line ends read as LF (a file written on a system that
// ends its lines so reads as its LF twin), and the errno of a failed read (0 when none).
struct CstFileRead {
    std::string comment;
    bool zero = false;
    std::string body;
    int error = 0;
};
CstFileRead Cst_ReadFile(std::FILE* f);

// Appends the empty line, the format line and the row lines of the current OutState.
void Write_Cst(std::string& out);
// Loads the rows of body (the bytes after the comment's 0 byte) into OutState and redraws the
// modifier's tables. false, changing nothing, when the body names no format.
bool Read_Cst(std::string_view body);
