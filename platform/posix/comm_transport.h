// The serial driver's private seam: one transport per kind of port (a local serial device, a
// network port), chosen when the port opens. The driver (comm.cpp) keeps the receive queue, the
// reader thread, the error state and the notifications; a transport moves the bytes and sets the
// line. The program's thread makes every call but receive and send_answers, which only the
// reader makes; the two sides share no state inside a transport but its descriptor.
#pragma once

#include "platform/posix/wire_model.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace comm {

class Transport {
public:
    virtual ~Transport() = default;

    // The descriptor the reader waits on for received bytes.
    virtual int fd() const = 0;
    // true when a reader waiting on fd is woken by every byte that arrives (a terminal), so that
    // the reader rather sleeps through a record's wire time; false when a wake brings what came
    // together (a socket).
    virtual bool wakes_per_byte() const = 0;
    // The line settings in use.
    virtual wire::Line line() const = 0;

    // The line settings (checked by the driver): 0, IE_DEFAULT when the device refuses them,
    // IE_HARDWARE when the connection failed.
    virtual int set_line(const wire::Line& line) = 0;
    // Hands bytes on: the number taken (0 when there is no room), -1 when the port failed.
    virtual int write(const uint8_t* data, size_t n) = 0;
    // Bytes written that have not reached the transmitter.
    virtual size_t out_queue() = 0;
    // Sleeps until out_queue() is 0 or until timeout_ms have passed: 0 empty, 1 the time ran out.
    // A port that has hung up (hung_up) holds nothing that will leave.
    virtual int wait_transmit_empty(uint32_t timeout_ms, const std::atomic<bool>& hung_up) = 0;
    // Drops what the device holds of one direction: 0 transmit, 1 receive.
    virtual void purge(int queue) = 0;
    // DTR on or off: 0, or -1 when the device refused.
    virtual int set_dtr(bool on) = 0;

    // The reader's side. Takes at most max bytes from the descriptor without waiting and appends
    // the data among them to data (a network port's commands are not data).
    struct Received {
        size_t bytes = 0;   // taken from the descriptor; 0: nothing there now
        bool ended = false; // the other side hung up or failed: nothing more will come
    };
    virtual Received receive(size_t max, std::vector<uint8_t>& data) = 0;
    // Sends what the transport answers by itself (a network port's negotiation) as far as the
    // descriptor takes it without waiting; true when nothing is left to send.
    virtual bool send_answers() { return true; }
};

// A local serial device, locked for exclusive use; nullptr with an IE_* value in error.
std::unique_ptr<Transport> open_device(const std::string& path, const wire::Clock& clock, int& error);
// A network port "rfc2217://HOST:PORT"; nullptr with an IE_* value in error.
std::unique_ptr<Transport> open_network_port(const std::string& url, const wire::Clock& clock, int& error);

} // namespace comm
