// Writes meterlab's DSP program as the DSK file "level16.dsk": level16_dsk OUTPUT
#include "meterlab/dsk_file.h"
#include "meterlab/level16_program.h"

#include <cstdio>

// Builds the DSK text in memory from the compile-time program words and writes it to the path
// given; exit code 2 means wrong usage, 1 a file error.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: level16_dsk OUTPUT\n");
        return 2;
    }
    constexpr auto words = dsp::level16_program();
    const std::string text =
        dsk::write_text("LEVEL16", words.data(), words.size(), dsp::kOrigin, uint16_t(dsp::kOrigin + dsp::kEntry));
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered data may fail only at the close, so its result counts too.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
