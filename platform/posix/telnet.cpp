// Telnet framing, option negotiation and the com port commands.
#include "platform/posix/telnet.h"

namespace telnet {

// Decodes a received Telnet stream and builds the bytes to send. The decoder is a state machine
// fed byte by byte, and its state, pending verb and partial subnegotiation are members, so a
// sequence cut at any point resumes in the next call. Outgoing com port commands all go through
// subnegotiation, which escapes the payload the way the decoder unescapes it. The negotiator's
// opening notes what it asked for, and answer uses those notes to tell a reply from a new request,
// so call opening before handling the peer's answers.
void Decoder::feed(const uint8_t* in, size_t n, std::vector<uint8_t>& data, std::vector<Command>& commands) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = in[i];
        switch (state_) {
        case State::Data:
            if (b == IAC) state_ = State::Iac;
            else data.push_back(b);
            break;
        case State::Iac:
            if (b == IAC) {
                data.push_back(IAC);
                state_ = State::Data;
            } else if (b == WILL || b == WONT || b == DO || b == DONT) {
                verb_ = b;
                state_ = State::Verb;
            } else if (b == SB) {
                state_ = State::Sb;
            } else {
                state_ = State::Data; // NOP, a stray SE and the other one-byte commands mean nothing here
            }
            break;
        case State::Verb:
            commands.push_back(Command{verb_, b, {}});
            state_ = State::Data;
            break;
        case State::Sb:
            sub_ = Command{SB, b, {}};
            overlong_ = false;
            state_ = State::SbOption;
            break;
        case State::SbOption:
            if (b == IAC) state_ = State::SbIac;
            else if (sub_.payload.size() < kMaxPayload) sub_.payload.push_back(b);
            else overlong_ = true;
            break;
        case State::SbIac:
            if (b == IAC) {
                // A doubled IAC counts as one payload byte towards the limit.
                if (sub_.payload.size() < kMaxPayload) sub_.payload.push_back(IAC);
                else overlong_ = true;
                state_ = State::SbOption;
            } else if (b == SE) {
                if (!overlong_) commands.push_back(std::move(sub_));
                // Resets the moved-from command before the next subnegotiation.
                sub_ = Command{};
                state_ = State::Data;
            } else {
                // A command inside a subnegotiation that never ended: drop it and take the command.
                sub_ = Command{};
                state_ = State::Iac;
                // Reads this byte again as the one after IAC: in IAC SB 44 1 IAC DO 3 the
                // subnegotiation is dropped and DO 3 is still reported. If i is 0 it wraps, and
                // the loop's ++i brings it back to 0.
                --i;
            }
            break;
        }
    }
}

void escape(const uint8_t* data, size_t n, std::vector<uint8_t>& out) {
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(data[i]);
        if (data[i] == IAC) out.push_back(IAC);
    }
}

std::vector<uint8_t> negotiation(uint8_t verb, uint8_t option) { return {IAC, verb, option}; }

std::vector<uint8_t> subnegotiation(uint8_t option, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out = {IAC, SB, option};
    escape(payload.data(), payload.size(), out);
    out.push_back(IAC);
    out.push_back(SE);
    return out;
}

std::vector<uint8_t> set_baudrate(uint32_t baud) {
    // Four bytes, highest first: 9600 is 0x2580 and goes out as 0, 0, 0x25, 0x80. A byte of 0xFF
    // in the rate is doubled by the escaping.
    return subnegotiation(OPT_COM_PORT, {CPC_SET_BAUDRATE, uint8_t(baud >> 24), uint8_t(baud >> 16),
                                         uint8_t(baud >> 8), uint8_t(baud)});
}
std::vector<uint8_t> set_datasize(uint8_t bits) { return subnegotiation(OPT_COM_PORT, {CPC_SET_DATASIZE, bits}); }
std::vector<uint8_t> set_parity(char parity) {
    // Only lower-case letters match; anything else, 'n' included, selects no parity.
    uint8_t v = parity == 'o' ? PARITY_ODD
                : parity == 'e' ? PARITY_EVEN
                : parity == 'm' ? PARITY_MARK
                : parity == 's' ? PARITY_SPACE
                                : PARITY_NONE;
    return subnegotiation(OPT_COM_PORT, {CPC_SET_PARITY, v});
}
std::vector<uint8_t> set_stopsize(uint8_t stop_bits) {
    return subnegotiation(OPT_COM_PORT, {CPC_SET_STOPSIZE, stop_bits});
}
std::vector<uint8_t> set_control(uint8_t value) { return subnegotiation(OPT_COM_PORT, {CPC_SET_CONTROL, value}); }
std::vector<uint8_t> purge_data(uint8_t which) { return subnegotiation(OPT_COM_PORT, {CPC_PURGE_DATA, which}); }

Negotiator::Negotiator(Role role) : role_(role) {}

bool Negotiator::supported_local(uint8_t option) const {
    if (option == OPT_BINARY || option == OPT_SGA) return true;
    // The com port option is one-sided: the client performs it and the server lets it, so each
    // role supports it in one direction only.
    return role_ == Role::Client && option == OPT_COM_PORT;
}

bool Negotiator::supported_remote(uint8_t option) const {
    if (option == OPT_BINARY || option == OPT_SGA) return true;
    return role_ == Role::Server && option == OPT_COM_PORT;
}

std::vector<uint8_t> Negotiator::opening() {
    std::vector<uint8_t> out;
    // Notes the request in the table for its direction as it appends the bytes; WILL concerns this
    // side, DO the peer.
    auto ask = [&](uint8_t verb, uint8_t option) {
        (verb == WILL ? asked_local_ : asked_remote_)[option] = true;
        std::vector<uint8_t> c = negotiation(verb, option);
        out.insert(out.end(), c.begin(), c.end());
    };
    ask(WILL, OPT_BINARY);
    ask(DO, OPT_BINARY);
    ask(WILL, OPT_SGA);
    ask(DO, OPT_SGA);
    ask(role_ == Role::Client ? WILL : DO, OPT_COM_PORT);
    return out;
}

std::vector<uint8_t> Negotiator::answer(const Command& c) {
    const uint8_t o = c.option;
    std::vector<uint8_t> reply;
    switch (c.verb) {
    case WILL:
        // A refusal changes no state, so a repeated request is refused again.
        if (!supported_remote(o)) return negotiation(DONT, o);
        if (!remote_[o]) {
            remote_[o] = true;
            // After our own DO, the peer's WILL is the agreement and needs no reply; unasked, it
            // is a request and gets DO. Clearing the note makes a later WILL, after a WONT, count
            // as new.
            if (!asked_remote_[o]) reply = negotiation(DO, o);
            asked_remote_[o] = false;
        }
        break;
    case WONT:
        if (remote_[o]) {
            remote_[o] = false;
            reply = negotiation(DONT, o);
        }
        // A WONT for an option that is off is a refusal of our request: it ends the request
        // without a reply.
        asked_remote_[o] = false;
        break;
    case DO:
        if (!supported_local(o)) return negotiation(WONT, o);
        // Mirrors WILL for this side's options: a DO for one already on gets no reply, which is
        // what stops two sides answering each other forever.
        if (!local_[o]) {
            local_[o] = true;
            if (!asked_local_[o]) reply = negotiation(WILL, o);
            asked_local_[o] = false;
        }
        break;
    case DONT:
        if (local_[o]) {
            local_[o] = false;
            reply = negotiation(WONT, o);
        }
        asked_local_[o] = false;
        break;
    default: break;
    }
    // Recomputed after each accepted change, so it also turns false again when the peer withdraws:
    // for a client, DO 44 sets it and DONT 44 clears it.
    com_port_ = role_ == Role::Client ? local_[OPT_COM_PORT] : remote_[OPT_COM_PORT];
    return reply;
}

} // namespace telnet
