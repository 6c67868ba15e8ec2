// kivtool: command-line access to the analyser's ".erl" files and the channel status blocks,
// over the same file and decoding code as KIV1APP.
#include "platform/program_options.h"
#include "tools/verbs.h"

#include <cstdio>
#include <cstring>

namespace {

// Runs the verb named by the first argument and returns its result as the exit code. The lookup
// and the usage text walk the same tables, so a verb added to one of them can be both called and
// listed. Both walks stop at a null name, so a table must end with such an entry.
const KivtoolVerb* const kGroups[] = {kErlVerbs, kMonitorVerbs, kCstVerbs, kCheckVerbs};

void print_usage(std::FILE* to) {
    std::fputs("usage: kivtool VERB ARGUMENTS\n       kivtool --help | --version\n\n", to);
    for (const KivtoolVerb* group : kGroups)
        for (const KivtoolVerb* v = group; v->name; ++v)
            std::fprintf(to, "  kivtool %s %s\n      %s\n", v->name, v->usage, v->summary);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print_usage(stderr);
        return 2;
    }
    if (!std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        print_usage(stdout);
        return 0;
    }
    if (!std::strcmp(argv[1], "--version") || !std::strcmp(argv[1], "-V")) {
        program_options::print_version({"kivtool", ""});
        return 0;
    }
    if (argv[1][0] == '-') {
        std::fprintf(stderr, "kivtool: unknown option \"%s\" (see kivtool --help)\n", argv[1]);
        return 2;
    }
    // The verb's argv starts after its name: for "info a.erl" run gets argc 1 and argv[0] "a.erl".
    for (const KivtoolVerb* group : kGroups)
        for (const KivtoolVerb* v = group; v->name; ++v)
            if (!std::strcmp(argv[1], v->name)) return v->run(argc - 2, argv + 2);
    std::fprintf(stderr, "kivtool: unknown verb \"%s\"\n\n", argv[1]);
    print_usage(stderr);
    return 2;
}
