// An ".erl" file as any bytes, read as the analyser opens it: the header texts into their places,
// the body into the step buffer with its statistics. What is read and written again reads back to
// the same bytes: the writer's length rules are applied once.
#include "analyser/erl_data.h"
#include "analyser/analyser_state.h"
#include "fuzz/fuzz_check.h"

#include <string>

namespace {

std::string read_and_write(const std::string& file) {
    reset_analyser_state();
    size_t pos = 0;
    ByteSource next = bytes_source(file, &pos);
    ErlHeaderRead header = Read_ErlHeaderFields(next);
    FUZZ_CHECK(header.fields >= 0 && header.fields <= kErlFields);
    ErlBodyRead body = Load_ErlData(next);
    FUZZ_CHECK(body.bytes <= size_t(kStepBufferBytes));
    FUZZ_CHECK(body.entries >= 0 && body.entries <= kStepEntries);
    std::string out;
    // The texts read never hold what would end them.
    FUZZ_CHECK(Encode_ErlHeader(Current_ErlHeader(), out));
    Write_ErlData(out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string once = read_and_write(std::string(reinterpret_cast<const char*>(data), size));
    const std::string twice = read_and_write(once);
    FUZZ_CHECK(once == twice);
    return 0;
}
