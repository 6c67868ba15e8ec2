// Network serial ports for the serial driver: a port map entry "rfc2217://HOST:PORT" reaches a
// serial device server (or kivunit --listen) over TCP with the Telnet Com Port Control option.
#pragma once

#include "platform/posix/telnet.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace comm::net {

// "rfc2217://HOST:PORT" (HOST a name, an IPv4 address or [IPv6]); false for anything else.
bool parse_url(const std::string& text, std::string& host, std::string& port);
bool is_url(const std::string& text);

// How long opening may take in all: connecting and the server's agreement to the option.
constexpr int kOpenTimeoutMs = 3000;

struct Link {
    int fd = -1;
    telnet::Decoder decoder;
    telnet::Negotiator negotiator{telnet::Negotiator::Role::Client};
    std::mutex write_mutex; // the reader answers negotiations while the program writes

    // The server's wire: bytes sent leave it at the line rate; RFC 2217 has no transmit-queue
    // count, so the driver keeps time itself. The server applies a new rate at once, so a rate
    // switch first waits for the wire to fall idle.
    uint32_t baud = 9600;
    unsigned char_bits = 10; // start + data + parity + stop
    double wire_free_at = 0; // seconds on the monotonic clock: the last byte's stop bit is out

    ~Link();
};

// Connects and negotiates within kOpenTimeoutMs; false with errno-style reason text when the
// server refuses, does not answer or does not agree to the com port option.
bool open_link(const std::string& url, Link& link, std::string& reason);

// Decodes received bytes: data appended to out, the peer's negotiation answered.
void receive(Link& link, const uint8_t* in, size_t n, std::vector<uint8_t>& out);

// Data to the port, 0xFF doubled; false when the connection failed.
bool send_data(Link& link, const uint8_t* data, size_t n);
// The line settings, DTR and purges as com port commands; false when the connection failed.
bool send_line(Link& link, uint32_t baud, uint8_t data_bits, char parity, uint8_t stop_bits);
bool send_dtr(Link& link, bool on);
bool send_purge(Link& link, uint8_t which);
// Bytes waiting at the server's port, by the wire model: those sent that its transmitter has not
// started on. As on a local port, the byte being shifted out is no longer queued, so a writer that
// waits for an empty queue keeps the wire busy without a gap and still sends byte by byte.
size_t out_queue(const Link& link);
// Sleeps until out_queue is 0 or timeout_ms have passed; true when the queue is empty.
bool wait_out_queue_empty(const Link& link, uint32_t timeout_ms);
// Sleeps until the last byte sent has left the server's wire, at most timeout_ms.
void wait_wire_idle(const Link& link, uint32_t timeout_ms);

} // namespace comm::net
