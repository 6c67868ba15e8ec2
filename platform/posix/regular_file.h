// Opening a file that a user names for reading, whatever it turns out to be: a FIFO without a
// writer would block the open, a device or /dev/zero would be read for ever, a directory cannot
// be read at all. Only regular files are opened, without waiting, and read up to a bound. POSIX
// only, so that every program (kivunit included) may use it.
#pragma once

#include <cstddef>
#include <string>

namespace regular_file {

// The reason given for a FIFO, a device or a socket.
constexpr const char* kNotRegular = "Not a regular file";

// A descriptor for reading path (blocking reads, close-on-exec), or -1 with the reason in why:
// the system's text for a failed open ("No such file or directory", "Permission denied"), "Is a
// directory", or kNotRegular. Opening never waits for a FIFO's writer and never makes a terminal
// the controlling one.
int open_for_reading(const std::string& path, std::string& why);

// The whole of a regular file of at most max_size bytes in out. false, with out empty and the
// reason in why, when it cannot be opened (as above), cannot be read, or holds more than max_size
// bytes ("File too large"). The size is what the file holds, not what its status says, so a file
// that grows while it is read is never read past the bound.
bool read_all(const std::string& path, size_t max_size, std::string& out, std::string& why);

} // namespace regular_file
