// A DSK file as any text: read whole or in two pieces it gives the same verdict and words, and a
// valid file's program written as a DSK file reads back to the same words.
#include "fuzz/fuzz_check.h"
#include "meterlab/dsk_file.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const dsk::Program whole = dsk::read_text(text);

    dsk::Reader reader;
    const size_t cut = size ? data[0] % (size + 1) : 0;
    dsk::feed(reader, text.substr(0, cut));
    if (!dsk::done(reader)) dsk::feed(reader, text.substr(cut));
    FUZZ_CHECK(dsk::finish(reader) == whole.error);
    if (whole.error != dsk::Error::None) return 0;
    FUZZ_CHECK(reader.words == whole.words);
    FUZZ_CHECK(!whole.words.empty());

    const std::string written = dsk::write_text("FUZZ", whole.words.data(), whole.words.size(), 0, 0);
    const dsk::Program back = dsk::read_text(written);
    FUZZ_CHECK(back.error == dsk::Error::None);
    FUZZ_CHECK(back.words == whole.words);
    return 0;
}
