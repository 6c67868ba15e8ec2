// kivunit's boot loader on any bytes: the first byte chooses the line mode. A stream it takes is
// one whose words frame back to a valid stream of the announced length.
#include "fuzz/fuzz_check.h"
#include "link/boot_stream.h"
#include "unit/boot_loader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const unit::LineMode kModes[4] = {
        {9600, 8, 2, 'n'}, {19200, 8, 2, 'n'}, {4800, 8, 1, 'n'}, {9600, 7, 1, 'e'}};
    const unit::LineMode mode = kModes[data[0] % 4];
    unit::BootLoader loader;
    loader.restart();
    for (size_t i = 1; i < size; ++i) {
        const auto state = loader.feed(data[i], mode);
        if (state == unit::BootLoader::State::Done) {
            const std::vector<uint16_t>& words = loader.words();
            FUZZ_CHECK(words.size() == loader.announced_words());
            FUZZ_CHECK(words.size() >= 1 && words.size() <= boot::kMaxWords);
            FUZZ_CHECK(loader.received() == boot::stream_size(words.size()));
        }
        if (state == unit::BootLoader::State::Done || state == unit::BootLoader::State::Failed) loader.restart();
    }
    return 0;
}
