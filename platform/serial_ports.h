// The serial ports of the machine for the port map: what /dev offers (by-id names first, then
// USB, ACM and UART devices) with the USB descriptions from sysfs, whether each can be opened now
// and why not, and the entries ports/COM1 ... COM4 of the Windows directory that the serial driver
// reads. KIV1_DEVICE_ROOT, when set, is a directory that stands for "/" (tests fake /dev, /sys and
// /proc there).
#pragma once

#include <string>
#include <vector>

namespace serial_ports {

enum class Access { Ready, Missing, Denied, Busy, NotSerial, Network };

struct PortCheck {
    Access access = Access::Missing;
    std::string why; // for the user: what failed and what to do; empty when ready
};

struct Candidate {
    std::string path;        // what the map names: /dev/serial/by-id/... or /dev/ttyUSB0 ...
    std::string device;      // the device node it leads to (/dev/ttyUSB0)
    std::string description; // "FTDI FT232R USB UART (0403:6001), serial A1B2C3D4"; empty when none known
    PortCheck check;
};

// Every port there is, by-id names first (each hides the node it leads to), then /dev/ttyUSB*,
// /dev/ttyACM* and the /dev/ttyS* that have a UART, each in order of its number.
std::vector<Candidate> list();
// Whether path (a device, or a network port "rfc2217://HOST:PORT") can be opened now, and why not.
PortCheck check(const std::string& path);
// One line for a list entry: state, path and description.
std::string entry_text(const Candidate& c);

// What ports/COMn names now: the device or network port, "" when there is no entry (the driver
// then uses /dev/ttyS<n-1>).
std::string mapping(int n);
// Makes ports/COMn name target (a device path, or "HOST:PORT" / "rfc2217://HOST:PORT" for a
// network port); false with why when the entry cannot be written.
bool set_mapping(int n, const std::string& target, std::string* why);
// "HOST:PORT" as the driver's network port name "rfc2217://HOST:PORT"; "" when it is no such text.
std::string network_target(const std::string& text);

} // namespace serial_ports
