// Network serial ports for the serial driver: a port map entry "rfc2217://HOST:PORT" reaches a
// serial device server (or kivunit --listen) over TCP with the Telnet Com Port Control option.
// The transport itself is opened with open_network_port (comm_transport.h).
#pragma once

#include <string>

namespace comm::net {

// "rfc2217://HOST:PORT" (HOST a name, an IPv4 address or [IPv6]); false for anything else.
bool parse_url(const std::string& text, std::string& host, std::string& port);
bool is_url(const std::string& text);

// Whether a server of this run was found not to acknowledge DTR (ser2net on a device without
// modem lines): its later connections set DTR without waiting for an acknowledgement.
bool ignores_dtr(const std::string& url);

// How long opening may take in all: connecting and the server's agreement to the option.
constexpr int kOpenTimeoutMs = 3000;

} // namespace comm::net
