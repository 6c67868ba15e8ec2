// The Telnet framing and com port negotiation of the network serial ports: decoding transcripts,
// escaping, a command split across reads, the answers of both sides, polite refusals.
#include "platform/posix/telnet.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace telnet;

namespace {

using Bytes = std::vector<uint8_t>;

// Data and commands are kept in separate lists, so each keeps its own order but where a command
// stood among the data is not recorded.
struct Decoded {
    Bytes data;
    std::vector<Command> commands;
};

// One decoder takes the whole input in pieces of chunk bytes, so whatever it has half read must
// survive from one feed to the next. The last piece may be shorter. chunk must not be 0, or the
// loop would never advance.
Decoded decode(const Bytes& in, size_t chunk) {
    Decoder d;
    Decoded out;
    for (size_t i = 0; i < in.size(); i += chunk)
        d.feed(in.data() + i, std::min(chunk, in.size() - i), out.data, out.commands);
    return out;
}

// Joins the parts in order, which lets a transcript be written one message to a row.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// In the data a doubled IAC stands for one 0xFF byte, and NOP leaves neither data nor a command.
// The baud rate answer 0, 0, 0x4B, 0 is 0x4B00 = 19200, most significant byte first.
TEST(Telnet, DecodesTranscriptsWhateverTheReadsCutThem) {
    // A serial device server's opening, data with 0xFF, an acknowledged baud rate.
    const Bytes stream = concat({{IAC, WILL, OPT_SGA, IAC, DO, OPT_SGA, IAC, WILL, OPT_ECHO, IAC, DONT, OPT_ECHO},
                                 {IAC, DO, OPT_BINARY, IAC, WILL, OPT_BINARY, IAC, DO, OPT_COM_PORT},
                                 {IAC, SB, OPT_COM_PORT, 107, 0, IAC, SE},
                                 {0x01, IAC, IAC, 0x02, IAC, NOP, 0x03},
                                 {IAC, SB, OPT_COM_PORT, 101, 0, 0, 0x4B, 0, IAC, SE},
                                 {IAC, SB, OPT_COM_PORT, 101, 0, 0, IAC, IAC, IAC, IAC, IAC, SE}});
    // A subnegotiation's payload excludes the option byte and the closing IAC SE. Escapes inside
    // it are undone too: the four IACs in the last one become two 0xFF bytes.
    const std::vector<Command> want = {
        {WILL, OPT_SGA, {}},       {DO, OPT_SGA, {}},          {WILL, OPT_ECHO, {}},
        {DONT, OPT_ECHO, {}},      {DO, OPT_BINARY, {}},       {WILL, OPT_BINARY, {}},
        {DO, OPT_COM_PORT, {}},    {SB, OPT_COM_PORT, {107, 0}}, {SB, OPT_COM_PORT, {101, 0, 0, 0x4B, 0}},
        {SB, OPT_COM_PORT, {101, 0, 0, 0xFF, 0xFF}},
    };
    // The whole stream in one read is the plain case. Single bytes part each IAC from what follows
    // it, and pieces of 2 and 5 cut the messages at shifting places.
    for (size_t chunk : {stream.size(), size_t(1), size_t(2), size_t(5)}) {
        Decoded d = decode(stream, chunk);
        EXPECT_EQ(d.data, (Bytes{0x01, 0xFF, 0x02, 0x03})) << chunk;
        EXPECT_EQ(d.commands, want) << chunk;
    }
}

TEST(Telnet, ABootStreamFullOf0xFFSurvivesTheRoundTrip) {
    Bytes boot(2000);
    // The counter wraps after 255, so the buffer holds every byte value before the next loop
    // overwrites a third of them.
    std::iota(boot.begin(), boot.end(), uint8_t(0));
    for (size_t i = 0; i < boot.size(); i += 3) boot[i] = 0xFF;
    Bytes wire;
    escape(boot.data(), boot.size(), wire);
    // Positions 0, 3, ... 1998 give 667 bytes of 0xFF, and the wrapping counter leaves four more
    // at 511, 767, 1279 and 1535. With 671 doubled, the 2000 bytes take 2671 on the wire.
    const auto ffs = size_t(std::count(boot.begin(), boot.end(), uint8_t(0xFF)));
    EXPECT_EQ(wire.size(), boot.size() + ffs);
    // Reads of one byte split each escaped pair, which must neither lose a byte nor pass for a
    // command.
    for (size_t chunk : {size_t(1), size_t(7), wire.size()}) {
        Decoded d = decode(wire, chunk);
        EXPECT_EQ(d.data, boot);
        EXPECT_TRUE(d.commands.empty());
    }
}

// The baud rate travels as four bytes, most significant first: 19200 is 0x00004B00. 0xFFFF is
// there because its two 0xFF bytes must be doubled inside the payload, or the receiver would take
// them for the start of a command.
TEST(Telnet, ComPortCommandsAreFramedAndEscaped) {
    struct Case {
        Bytes got, want;
    } cases[] = {
        {set_baudrate(19200), {IAC, SB, 44, 1, 0, 0, 0x4B, 0x00, IAC, SE}},
        {set_baudrate(0x0000FFFF), {IAC, SB, 44, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, IAC, SE}},
        {set_datasize(8), {IAC, SB, 44, 2, 8, IAC, SE}},
        {set_parity('n'), {IAC, SB, 44, 3, 1, IAC, SE}},
        {set_parity('e'), {IAC, SB, 44, 3, 3, IAC, SE}},
        {set_stopsize(2), {IAC, SB, 44, 4, 2, IAC, SE}},
        {set_control(CONTROL_DTR_OFF), {IAC, SB, 44, 5, 9, IAC, SE}},
        {set_control(CONTROL_DTR_ON), {IAC, SB, 44, 5, 8, IAC, SE}},
        {purge_data(PURGE_RX), {IAC, SB, 44, 12, 1, IAC, SE}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// After too long a payload the decoder must still find the closing IAC SE, so that the 0x41 behind
// it counts as data and none of the filler leaks out.
TEST(Telnet, AnOverlongOrUnendedSubnegotiationIsDropped) {
    Bytes stream = {IAC, SB, OPT_COM_PORT};
    // Ten bytes past the limit, so the test does not hang on how the exact limit is treated.
    stream.insert(stream.end(), Decoder::kMaxPayload + 10, 0x01);
    stream.insert(stream.end(), {IAC, SE, 0x41});
    // A subnegotiation cut off by a command: the command counts, the rest is data again.
    stream.insert(stream.end(), {IAC, SB, OPT_COM_PORT, 1, 2, IAC, WILL, OPT_SGA, 0x42});
    Decoded d = decode(stream, 3);
    EXPECT_EQ(d.data, (Bytes{0x41, 0x42}));
    EXPECT_EQ(d.commands, (std::vector<Command>{{WILL, OPT_SGA, {}}}));
}

// Feeds the peer's negotiation bytes to a negotiator and returns its answers.
Bytes answers(Negotiator& n, const Bytes& from_peer) {
    Decoded d = decode(from_peer, from_peer.size());
    Bytes out;
    for (const Command& c : d.commands) {
        Bytes r = n.answer(c);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

TEST(Telnet, TheClientAgreesWithAServerAndRefusesTheRest) {
    Negotiator client(Negotiator::Role::Client);
    // Options 0 and 3 are asked for in both directions, but 44 is only offered with WILL, since
    // the client is the side that sends the port commands.
    EXPECT_EQ(client.opening(), (Bytes{IAC, WILL, 0, IAC, DO, 0, IAC, WILL, 3, IAC, DO, 3, IAC, WILL, 44}));
    EXPECT_FALSE(client.com_port_agreed());
    // The server's answers to what was asked need none; its echo is refused.
    Bytes r = answers(client, {IAC, WILL, OPT_SGA, IAC, DO, OPT_SGA, IAC, WILL, OPT_ECHO, IAC, DONT, OPT_ECHO, IAC, DO,
                               OPT_BINARY, IAC, WILL, OPT_BINARY, IAC, DO, OPT_COM_PORT});
    // WILL echo gets a DONT. The server's DONT echo gets no reply, because the client never
    // offered to echo and nothing changes.
    EXPECT_EQ(r, (Bytes{IAC, DONT, OPT_ECHO}));
    EXPECT_TRUE(client.com_port_agreed());
    // Unknown options, both ways, politely refused; repeated agreement is not answered again.
    EXPECT_EQ(answers(client, {IAC, DO, 24, IAC, WILL, 31, IAC, DO, OPT_BINARY}),
              (Bytes{IAC, WONT, 24, IAC, DONT, 31}));
    // The server withdraws the option: acknowledged once.
    EXPECT_EQ(answers(client, {IAC, DONT, OPT_COM_PORT, IAC, DONT, OPT_COM_PORT}), (Bytes{IAC, WONT, OPT_COM_PORT}));
    EXPECT_FALSE(client.com_port_agreed());
}

// Each side's opening crosses the other's on the way, as on a real connection. An answer that
// provoked another answer would keep the bytes flowing for ever, so the test asks for silence on
// both sides.
TEST(Telnet, TwoSidesSettleWithoutLooping) {
    Negotiator client(Negotiator::Role::Client), server(Negotiator::Role::Server);
    Bytes to_server = client.opening(), to_client = server.opening();
    // The cap of four rounds makes a negotiation that never settles fail the checks below instead
    // of hanging the test.
    for (int round = 0; round < 4 && !(to_server.empty() && to_client.empty()); ++round) {
        // Both replies are worked out before either buffer is replaced, so both sides answer what
        // was sent in the round before.
        Bytes a = answers(server, to_server), b = answers(client, to_client);
        to_client = a;
        to_server = b;
    }
    EXPECT_TRUE(to_server.empty());
    EXPECT_TRUE(to_client.empty());
    EXPECT_TRUE(client.com_port_agreed());
    EXPECT_TRUE(server.com_port_agreed());
}

} // namespace
