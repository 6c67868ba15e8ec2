// Kernel service: millisecond clock, the Windows directory, the program's file name and files
// written so that a failure keeps the previous version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kernel {

// Milliseconds on a monotonic clock; wraps at 2^32.
uint32_t get_tick_count();
// Sleeps until get_tick_count() has reached start + ms (compared as unsigned 32-bit values),
// without spinning and without processing messages.
void wait_ticks(uint32_t start, uint32_t ms);

// The directory that holds "KIV1.INI" and the port map: $KIV1_WINDIR, else
// $XDG_CONFIG_HOME/kiv1, else ~/.config/kiv1. Asking for it creates nothing: a program that
// writes into it makes it first (make_directories).
std::string windows_directory();
// Creates path and every missing directory above it (mode 0700); true when path is a directory.
bool make_directories(const std::string& path);
// Absolute path of the running program.
std::string module_file_name();
// Directory of the running program (where "KIV1.HLP" lives).
std::string module_directory();
// A data file of the programs ("KIV1.HLP", "level16.dsk"): beside the running program when it is
// there (the build tree, an installation by kivsetup), else in the installed data directory
// relative to the program (bin/../share/kiv1). The path beside the program when neither exists.
std::string program_data_file(const std::string& name);

// Writes data to a temporary file beside path, flushes it to disk and renames it over path, so
// that a crash or a full disk leaves the previous file intact. false on any failure, with the
// failure's errno in *error when given.
bool replace_file(const std::string& path, const void* data, size_t size, int* error = nullptr);

// Reads a whole regular file of at most max_size bytes into out. A file of any other kind (a FIFO,
// a device, a directory, also behind a symbolic link), a larger file or an unreadable one gives
// false and leaves out empty: reading never blocks and never runs without end.
bool read_regular_file(const std::string& path, size_t max_size, std::string& out);
// true when path (a file or a directory) exists and its owner or the system refuses writing it (no
// write permission bit, or access denied): such a file is left as it is.
bool file_is_read_only(const std::string& path);

// Tests may make replace_file fail as a full disk does: after `room` bytes of the temporary file
// the write fails with `error` (ENOSPC). error 0 ends the fault.
void set_replace_fault(int error, size_t room);

// Tests may replace the clock: source gives the time, sleep(ms) lets that much time pass (a fake
// clock advances itself). nullptr restores the monotonic clock.
void set_tick_source(uint32_t (*source)(), void (*sleep)(uint32_t ms));

} // namespace kernel
