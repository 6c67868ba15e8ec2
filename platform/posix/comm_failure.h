// What the serial driver could not do: every failed open, read, write and network negotiation
// leaves a line on standard error with the device and the system's reason, and the last failure
// is kept for the messages the program shows (comm::last_failure).
#pragma once

#include <string>

namespace comm {

// "DEVICE: WHAT failed: strerror(err) (errno N)" on standard error; err 0 leaves the errno out.
void note_failure(const std::string& device, const std::string& what, int err);
// The same with a reason of the driver's own (a network server's answer).
void note_failure_reason(const std::string& device, const std::string& what, const std::string& reason);

} // namespace comm
