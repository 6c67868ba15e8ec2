// The pty the unit serves: the master for our side, our own slave descriptor held open (so the
// master never sees a hang-up when the program closes the port) and the link to the slave. The
// master is in packet mode with EXTPROC on the slave, so every change of the slave's line
// settings arrives as a status packet: the unit waits for it instead of polling the settings
// (unless a program clears EXTPROC, as a serial device server that writes its own modes does).
#pragma once

#include "unit/serial_line.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace unit {

class Pty : public SerialLine {
public:
    ~Pty() override;
    bool open(std::string& error);
    // Makes path a symlink to the slave; an existing symlink is replaced, any other file kept.
    bool make_link(const std::string& path, std::string& error);
    // Removes the link if it still points to our slave.
    void remove_link();

    int master() const { return master_; }
    int poll_fd() const override { return master_; }
    const std::string& slave_path() const { return slave_path_; }
    // The slave's line settings (the program's side): rate 0 while the speed is B0.
    LineMode line() const override;
    // Non-blocking; bytes that do not fit the pty's buffer are lost, as on a wire nobody reads.
    ssize_t write(const uint8_t* data, size_t n) override;
    // Reads one packet: data bytes, or 0 after a change of the line settings (take_line_change
    // then says so) or of the queues.
    ssize_t read(uint8_t* data, size_t n) override;
    bool take_line_change() override;
    // While the program has cleared the reports, the settings are looked at every millisecond
    // while the line is busy (a start's changes and bytes come together), every 10 ms otherwise.
    double change_due() const override;
    // Closes both sides, so that the program's reads fail (EIO), as when the device goes away; the
    // link stays, to a slave that is gone. come_back opens a fresh pty and links it there.
    void hang_up() override;
    bool come_back(std::string& error) override;

private:
    static constexpr double kPollSeconds = 0.001, kQuietPollSeconds = 0.010;
    // How long after the last change or byte from the PC the line counts as busy.
    static constexpr double kBusySeconds = 0.5;
    void arm_line_reports();

    int master_ = -1;
    bool line_changed_ = true; // the settings have not been looked at yet
    mutable bool polling_ = false; // a program cleared EXTPROC: no more reports
    mutable LineMode polled_;      // while polling: the settings last seen
    mutable double busy_at_ = 0;   // while polling: the monotonic time the line was last busy
    int slave_ = -1;
    std::string slave_path_;
    std::string link_;
};

} // namespace unit
