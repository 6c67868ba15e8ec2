// Reading a channel status file's framing: the comment, its 0 byte and the body, within bounds.
// The program and kivtool read with it alike. Pure but for the stream it reads.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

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
