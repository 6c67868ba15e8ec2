// The unit as a network serial port (RFC 2217 server): one client at a time; the client's com port
// commands set the line (rate, data bits, parity, stop bits), its DTR off held 40 ms or longer is
// the reset, its purges and negotiation are answered as a serial device server does.
#pragma once

#include "platform/posix/telnet.h"
#include "unit/serial_line.h"

#include <string>
#include <sys/socket.h>
#include <vector>

namespace unit {

class Timeline;

// "tcp:PORT" (loopback) or "tcp:HOST:PORT"; false with a message.
bool parse_listen(const std::string& text, std::string& host, std::string& port, std::string& error);

class NetLine : public SerialLine {
public:
    // A DTR low shorter than this is a glitch, not a reset.
    static constexpr double kMinResetSeconds = 0.040;

    // t0: the monotonic time (seconds) the timeline counts from.
    NetLine(Timeline& timeline, double t0) : tl_(timeline), t0_(t0) {}
    ~NetLine() override;
    bool listen(const std::string& host, const std::string& port, std::string& error);
    // "127.0.0.1:7000"
    const std::string& address() const { return address_; }

    int poll_fd() const override { return hung_up_ ? -1 : client_ >= 0 ? client_ : listener_; }
    LineMode line() const override;
    double reset_since() const override { return dtr_low_ || missed_reset_ == Missed::Showing ? dtr_low_since_ : -1; }
    double change_due() const override;
    bool take_line_change() override;
    ssize_t read(uint8_t* data, size_t n) override;
    ssize_t write(const uint8_t* data, size_t n) override;
    // Drops the client; no new one is taken until come_back.
    void hang_up() override;
    bool come_back(std::string& error) override;

private:
    void accept_client();
    void drop_client(const char* why);
    void command(const telnet::Command& c, double t);
    void reply(const std::vector<uint8_t>& bytes);

    double now() const;
    double arrival(const ::msghdr& msg, double read_at) const;

    Timeline& tl_;
    double t0_;
    int listener_ = -1, client_ = -1;
    std::string address_;
    telnet::Decoder decoder_;
    telnet::Negotiator negotiator_{telnet::Negotiator::Role::Server};
    LineMode mode_{9600, 8, 1, 'n'};
    bool hung_up_ = false;
    bool dtr_low_ = false;
    double dtr_low_since_ = 0;
    // A reset the unit did not look at while it lasted (it was held up and read DTR off and on in
    // one go): it is shown (Showing) before the line that follows it.
    bool reset_seen_ = false; // the held DTR low has been shown as a reset
    enum class Missed { No, Pending, Showing } missed_reset_ = Missed::No;
};

} // namespace unit
