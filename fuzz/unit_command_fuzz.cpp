// kivunit's commands on standard input as any lines: every line gets an answer and nothing goes
// wrong whatever it says (lines naming files or sound cards are left out).
#include "fuzz/fuzz_check.h"
#include "unit/options.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unit::Options options;
    std::string line;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != '\n') {
            line += char(data[i]);
            continue;
        }
        // Signals from files and sound cards open them: not a parser's matter, and a fuzzer must not
        // read /dev or capture sound.
        if (line.find("wav:") != std::string::npos || line.find("alsa:") != std::string::npos) {
            line.clear();
            continue;
        }
        std::string reply;
        const unit::Command c = unit::apply_command(line, options, reply);
        FUZZ_CHECK(c == unit::Command::Done || c == unit::Command::Quit || c == unit::Command::Error);
        line.clear();
    }
    return 0;
}
