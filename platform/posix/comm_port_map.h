// The port map of the serial driver: which device or network port each of COM1 ... COM4 names.
#pragma once

#include <string>

namespace comm {

// "COM1".."COM4" (any case, an optional ':' after it) to 1..4, else 0.
int port_number(const char* name);

// <windows directory>/ports/COMn: a symlink to the device, or a file whose first line names it
// (relative to the ports directory, or a network port "rfc2217://HOST:PORT"); without an entry the
// standard device /dev/ttyS<n-1>. Empty when the entry exists but names nothing.
std::string device_path(int n);

} // namespace comm
