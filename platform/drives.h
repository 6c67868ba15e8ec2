// Drive letters and the file services the installer uses on DOS paths ("C:\OXA_KIV\KIV1.HLP"):
// C: is the user's home, Z: is /, any other letter the directory named by $KIV1_DRIVE_<L>.
#pragma once

#include <cstdint>
#include <string>

namespace kernel {

// The directory behind a drive letter (either case); empty when the map knows no such drive or
// its directory does not exist: such a drive is missing.
std::string drive_root(char letter);

// "X:\A\B" (or with "/") to the Linux path below the drive's directory. The path's texts are in
// the system's 8-bit character set, Linux names in UTF-8. "." and ".." are resolved within the
// drive, as a drive's root has no parent. Empty when the drive is missing, the path does not
// start with a drive letter, a colon and a backslash, or a name in it holds a wildcard ("?" or
// "*", which no DOS name holds; "?" is also what a character the 8-bit set lacks became).
std::string to_unix_path(const std::string& dos_path);
// A Linux path as a DOS path on the drive whose directory holds it most closely ("Z:\..." at the
// least), so that to_unix_path gives the same path back byte for byte: a directory whose name the
// 8-bit set cannot carry (a character it lacks, a backslash, a wildcard, bytes that are no UTF-8)
// gets a drive of its own, the last free letter from Y down, for the rest of the run. Only a
// file's own name may come out with "?" for what the set lacks.
std::string to_dos_path(const std::string& unix_path);

// The Windows directory and the running program's file as DOS paths.
std::string get_windows_directory();
std::string get_module_file_name();
// Tests may name another program file (an installation disk in a temporary directory); an empty
// path restores the running program's.
void set_module_file_name(const std::string& unix_path);

// Current drive and directory; false when the drive is missing or the directory cannot be entered.
bool set_current_drive(char letter);
bool change_directory(const char* dos_path);
// Creates one directory; false when it cannot (it exists already, its parent is missing, ...).
bool make_directory(const char* dos_path);

// Files by DOS path. A file created with a name ending in ".EXE" or ".COM" is executable, since
// DOS runs programs by their name.
using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
constexpr int SEEK_FROM_START = 0, SEEK_FROM_END = 2;
HFILE lopen_read(const char* dos_path);
// Creates the file for writing, or empties an existing one.
HFILE lcreat(const char* dos_path);
// Bytes read or written, -1 on an error.
int32_t lread(HFILE file, void* buffer, int32_t count);
int32_t lwrite(HFILE file, const void* buffer, int32_t count);
// The new position, -1 on an error.
int32_t llseek(HFILE file, int32_t offset, int origin);
void lclose(HFILE file);

} // namespace kernel
