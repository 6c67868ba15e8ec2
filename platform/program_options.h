// The options every program takes before anything else runs: --help and --version are answered
// on standard output without a display, settings or files; any other option is refused.
#pragma once

#include <cstdio>
#include <cstring>

#ifndef KIV_VERSION
#define KIV_VERSION "unknown"
#endif

namespace program_options {

struct Program {
    const char* name;  // as the user types it: "KIV1APP"
    const char* usage; // the text --help prints, from "usage: " on
};

// What the command line asks for.
struct Outcome {
    bool exit = false;         // the program ends at once with code
    int code = 0;
    const char* operand = nullptr; // the first operand, when one was given
};

inline void print_version(const Program& p) {
    std::printf("%s (KIV-1) %s\n", p.name, KIV_VERSION);
}

// Reads argv for a program that takes at most max_operands operands after its options. "--"
// ends the options, so that a file whose name begins with "-" can still be given.
inline Outcome parse(int argc, char** argv, const Program& p, int max_operands) {
    Outcome out;
    int operands = 0;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i] ? argv[i] : "";
        if (options && (!std::strcmp(a, "--help") || !std::strcmp(a, "-h"))) {
            std::fputs(p.usage, stdout);
            return {true, 0, nullptr};
        }
        if (options && (!std::strcmp(a, "--version") || !std::strcmp(a, "-V"))) {
            print_version(p);
            return {true, 0, nullptr};
        }
        if (options && !std::strcmp(a, "--")) {
            options = false;
            continue;
        }
        if (options && a[0] == '-' && a[1] != '\0') {
            std::fprintf(stderr, "%s: unknown option \"%s\" (see %s --help)\n", p.name, a, p.name);
            return {true, 2, nullptr};
        }
        if (++operands > max_operands) {
            if (max_operands == 0)
                std::fprintf(stderr, "%s: takes no arguments (see %s --help)\n", p.name, p.name);
            else
                std::fprintf(stderr, "%s: too many arguments (see %s --help)\n", p.name, p.name);
            return {true, 2, nullptr};
        }
        if (!out.operand) out.operand = a;
    }
    return out;
}

} // namespace program_options
