// The network port's telnet decoder on any stream: cut anywhere it decodes the same, and escaped
// data decodes back to itself without a command.
#include "fuzz/fuzz_check.h"
#include "platform/posix/telnet.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> whole_data, cut_data;
    std::vector<telnet::Command> whole_commands, cut_commands;
    telnet::Decoder whole, cut;
    whole.feed(data, size, whole_data, whole_commands);
    const size_t at = size ? data[0] % (size + 1) : 0;
    cut.feed(data, at, cut_data, cut_commands);
    cut.feed(data + at, size - at, cut_data, cut_commands);
    FUZZ_CHECK(whole_data == cut_data);
    FUZZ_CHECK(whole_commands == cut_commands);
    for (const telnet::Command& c : whole_commands) FUZZ_CHECK(c.payload.size() <= telnet::Decoder::kMaxPayload);

    std::vector<uint8_t> escaped, back;
    std::vector<telnet::Command> none;
    telnet::escape(data, size, escaped);
    telnet::Decoder plain;
    plain.feed(escaped.data(), escaped.size(), back, none);
    FUZZ_CHECK(none.empty());
    FUZZ_CHECK(back == std::vector<uint8_t>(data, data + size));
    return 0;
}
