// Telnet framing with the Com Port Control option (RFC 854, RFC 2217): the decoder that splits a
// received stream into data bytes and commands, the escaping of data (0xFF doubled), the option
// negotiation of either side, and the com port commands. Pure: both the serial driver's network
// ports and kivunit's network server use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace telnet {

constexpr uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr uint8_t NOP = 241;
constexpr uint8_t OPT_BINARY = 0, OPT_ECHO = 1, OPT_SGA = 3, OPT_COM_PORT = 44;

// Com port commands from the client; the server acknowledges with the command + 100 and the value
// in use.
constexpr uint8_t CPC_SET_BAUDRATE = 1, CPC_SET_DATASIZE = 2, CPC_SET_PARITY = 3, CPC_SET_STOPSIZE = 4,
                  CPC_SET_CONTROL = 5, CPC_NOTIFY_LINESTATE = 6, CPC_NOTIFY_MODEMSTATE = 7,
                  CPC_SET_LINESTATE_MASK = 10, CPC_SET_MODEMSTATE_MASK = 11, CPC_PURGE_DATA = 12;
constexpr uint8_t CPC_SERVER_OFFSET = 100;
// Values of SET-CONTROL and PURGE-DATA.
constexpr uint8_t CONTROL_DTR_ON = 8, CONTROL_DTR_OFF = 9;
constexpr uint8_t PURGE_RX = 1, PURGE_TX = 2, PURGE_BOTH = 3;
// SET-PARITY values.
constexpr uint8_t PARITY_NONE = 1, PARITY_ODD = 2, PARITY_EVEN = 3, PARITY_MARK = 4, PARITY_SPACE = 5;

struct Command {
    uint8_t verb = 0;             // WILL, WONT, DO, DONT, or SB for a subnegotiation
    uint8_t option = 0;
    std::vector<uint8_t> payload; // SB only: the bytes between the option and IAC SE, unescaped
    friend bool operator==(const Command&, const Command&) = default;
};

// Splits a stream into data and commands; a command may be split across calls. A subnegotiation
// longer than kMaxPayload is dropped whole (a broken peer cannot make it grow without end).
class Decoder {
public:
    static constexpr size_t kMaxPayload = 256;
    void feed(const uint8_t* in, size_t n, std::vector<uint8_t>& data, std::vector<Command>& commands);

private:
    enum class State { Data, Iac, Verb, Sb, SbOption, SbIac } state_ = State::Data;
    uint8_t verb_ = 0;
    Command sub_;
    bool overlong_ = false;
};

// Data with every 0xFF doubled, appended to out.
void escape(const uint8_t* data, size_t n, std::vector<uint8_t>& out);
// IAC verb option.
std::vector<uint8_t> negotiation(uint8_t verb, uint8_t option);
// IAC SB option payload (escaped) IAC SE.
std::vector<uint8_t> subnegotiation(uint8_t option, const std::vector<uint8_t>& payload);

// The com port commands of a client, each IAC SB 44 ... IAC SE.
std::vector<uint8_t> set_baudrate(uint32_t baud);
std::vector<uint8_t> set_datasize(uint8_t bits);
std::vector<uint8_t> set_parity(char parity); // n, o, e, m, s
std::vector<uint8_t> set_stopsize(uint8_t stop_bits);
std::vector<uint8_t> set_control(uint8_t value);
std::vector<uint8_t> purge_data(uint8_t which);

// One side's option negotiation: what it offers at the start and how it answers the peer's
// requests. Only changes of state are answered, so two sides never loop; options it does not
// support are refused (DO x -> WONT x, WILL x -> DONT x).
class Negotiator {
public:
    enum class Role { Client, Server };
    explicit Negotiator(Role role);
    // The opening requests of this side.
    std::vector<uint8_t> opening();
    // The answer to one of the peer's WILL/WONT/DO/DONT (nothing for SB).
    std::vector<uint8_t> answer(const Command& c);
    // Whether the peer agreed to the com port option (the server said DO 44 / the client WILL 44).
    bool com_port_agreed() const { return com_port_; }

private:
    bool supported_local(uint8_t option) const;  // options this side does itself (WILL)
    bool supported_remote(uint8_t option) const; // options it lets the peer do (DO)

    Role role_;
    bool local_[256] = {};  // this side does the option
    bool remote_[256] = {}; // the peer does the option
    bool asked_local_[256] = {}, asked_remote_[256] = {};
    bool com_port_ = false;
};

} // namespace telnet
