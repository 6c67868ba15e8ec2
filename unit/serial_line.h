// The unit's side of the serial line, served as a pty or as a network port: what the unit's loop
// polls, the line settings the PC has set, and the bytes both ways.
#pragma once

#include "unit/line_mode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace unit {

class SerialLine {
public:
    virtual ~SerialLine() = default;
    // The descriptor to wait on for bytes from the PC (or, for a network port, a new client).
    virtual int poll_fd() const = 0;
    // The PC's line settings: rate 0 while DTR is low (on a pty: speed B0).
    virtual LineMode line() const = 0;
    // When the reset that line() shows began, in the timeline's seconds; < 0: when it is seen.
    virtual double reset_since() const { return -1; }
    // Seconds until line() changes by itself without a byte from the PC (a held DTR low becoming
    // a reset); < 0: never.
    virtual double change_due() const { return -1; }
    // true when line() may have changed since the last call (a line that cannot tell says always).
    // The caller then reads line() (and reset_since()).
    virtual bool take_line_change() { return true; }
    // After poll_fd was readable: the PC's data bytes, 0 when only line settings came.
    virtual ssize_t read(uint8_t* data, size_t n) = 0;
    // Non-blocking; bytes that do not fit are lost, as on a wire nobody reads.
    virtual ssize_t write(const uint8_t* data, size_t n) = 0;
    // The line hangs up: the PC's side sees its port end (a pty's reads fail, a network client is
    // dropped) and nothing is served until come_back, which opens the line afresh where the PC
    // finds it. While hung up poll_fd is -1.
    virtual void hang_up() = 0;
    virtual bool come_back(std::string& error) = 0;
};

} // namespace unit
