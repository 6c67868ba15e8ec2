// kivtool's verbs for channel status blocks and ".cst" files: the display's texts for blocks, and
// the blocks the modifier sends for a file. They use the program's own decoder and file reader.
#include "chstatus/chmodify.h"
#include "chstatus/chstatus.h"
#include "chstatus/cst_file_read.h"
#include "chstatus/cst_format.h"
#include "platform/core/ansi_text.h"
#include "platform/posix/regular_file.h"
#include "tools/check_verbs.h"
#include "tools/verbs.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool parse_block(const char* text, uint8_t* block) {
    if (std::strlen(text) != 2 * CH_BLOCK) return false;
    for (int i = 0; i < CH_BLOCK; ++i) {
        unsigned v;
        char pair[3] = {text[2 * i], text[2 * i + 1], 0};
        char* end = nullptr;
        v = unsigned(std::strtoul(pair, &end, 16));
        if (!end || *end || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
            !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        block[i] = uint8_t(v);
    }
    return true;
}

std::string hex(const uint8_t* b) {
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < CH_BLOCK; ++i) s += {d[b[i] >> 4], d[b[i] & 15]};
    return s;
}

// Rows 0 ... 13 of the display for one or two blocks: label, then each subframe's text, by tabs.
// The measured sample frequency (row 14) needs the unit and is left out. When a block is
// professional a last line says whether its CRCC is right. With --bits: the bits view.
int decode(int argc, char** argv) {
    if (argc >= 1 && !std::strcmp(argv[0], "--bits")) return Tool_DecodeBits(argc - 1, argv + 1);
    if (argc < 1 || argc > 2) {
        std::fputs("usage: kivtool decode HEX48 [HEX48] | decode --bits HEX48\n", stderr);
        return 2;
    }
    uint8_t blocks[2][CH_BLOCK] = {};
    for (int i = 0; i < argc; ++i)
        if (!parse_block(argv[i], blocks[i])) {
            std::fprintf(stderr, "kivtool: not a block of 48 hex digits: %s\n", argv[i]);
            return 2;
        }
    if (argc == 1) std::memcpy(blocks[1], blocks[0], CH_BLOCK);
    const uint8_t alt[CH_BLOCK] = {};
    const ChStatusModel m = ChStatus_Decode(blocks[0], blocks[1], alt, alt, 1, CHS_OK, 0);
    for (int row = 0; row < CH_ROWS - 1; ++row) {
        std::string line = ansi_to_utf8(m.ChLabel[row]) + "\t" + ansi_to_utf8(m.ChValue[0][row]);
        if (argc == 2) (line += '\t') += ansi_to_utf8(m.ChValue[1][row]);
        std::printf("%s\n", line.c_str());
    }
    if ((blocks[0][0] | blocks[1][0]) & 0x01) {
        std::string line = "CRCC\t" + Tool_CrccText(blocks[0]);
        if (argc == 2) (line += '\t') += Tool_CrccText(blocks[1]);
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

// The two blocks the modifier sends for the state in a file, loaded over the default state.
int cst(int argc, char** argv) {
    if (argc != 1) {
        std::fputs("usage: kivtool cst FILE.cst\n", stderr);
        return 2;
    }
    // Read as the program reads it, with its bounds.
    std::string why;
    const int fd = regular_file::open_for_reading(argv[0], why);
    std::FILE* f = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (!f) {
        if (fd >= 0) {
            why = std::strerror(errno);
            close(fd);
        }
        std::fprintf(stderr, "kivtool: cannot read %s: %s\n", argv[0], why.c_str());
        return 1;
    }
    const CstFileRead file = Cst_ReadFile(f);
    std::fclose(f);
    if (file.error) {
        std::fprintf(stderr, "kivtool: cannot read %s: %s\n", argv[0], std::strerror(file.error));
        return 1;
    }
    if (!file.zero) {
        std::fprintf(stderr, "kivtool: %s: no 0 byte after the comment\n", argv[0]);
        return 1;
    }
    OutStateT out;
    ChModify_DefaultOut(out);
    if (!Cst_Read(out, file.body)) {
        std::fprintf(stderr, "kivtool: %s: the format line names neither Consumer nor Professional\n", argv[0]);
        return 1;
    }
    for (int sf = 0; sf < 2; ++sf) {
        uint8_t b[CH_BLOCK];
        ChModify_Block(out, sf, b);
        std::printf("%s\n", hex(b).c_str());
    }
    return 0;
}

} // namespace

const KivtoolVerb kCstVerbs[] = {
    {"decode", "HEX48 [HEX48] | --bits HEX48",
     "the channel status display's texts for one or two blocks (48 hex digits each) and a professional block's "
     "CRCC; with --bits each byte's bits and the fields they carry",
     decode},
    {"cst", "FILE.cst", "the two blocks (hex, CRCC included) the modifier sends for the state in the file", cst},
    {nullptr, nullptr, nullptr, nullptr},
};
