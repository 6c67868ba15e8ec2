// kivtool check-cs: every verdict of the channel status checker for one block or the two
// subframes of an interface, and against a measured rate; and the bits view of decode.
#include "tools/check_verbs.h"
#include "chstatus/cs_check.h"
#include "chstatus/cs_fields.h"
#include "link/cs_crcc.h"
#include "platform/core/ansi_text.h"
#include "tools/verbs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Checks channel status blocks given as hex text and lists their fields byte by byte. Both paths
// read a block through Tool_ParseBlock; check_cs then passes it to the Cs_ checks and prints their
// verdicts through print_verdicts, while Tool_DecodeBits walks the field table and uses
// Tool_CrccText for the check byte. Unusable arguments go to standard error with exit code 2,
// which keeps them apart from the 1 that check_cs returns for a fault. Verdicts and field lines
// are converted from ANSI to UTF-8 just before printing.
void print_ansi(const std::string& line) { std::printf("%s\n", ansi_to_utf8(line.c_str()).c_str()); }

// A rate in Hz: a positive decimal number.
bool parse_rate(const char* text, double& hz) {
    char* end = nullptr;
    hz = std::strtod(text, &end);
    // The whole text has to be used up, so "48000x" is refused. The isfinite test is needed
    // because strtod also accepts "inf".
    return end != text && !*end && std::isfinite(hz) && hz > 0;
}

void print_verdicts(const CsVerdicts& v, const char* subframe, bool& any_fault) {
    // The loop works on a copy, so the subframe prefix stays out of the caller's verdicts.
    // any_fault is set but never cleared here, which lets one flag collect the result of several
    // calls.
    for (CsVerdict x : v) {
        if (subframe) x.check = std::string(subframe) + " " + x.check;
        print_ansi(Cs_VerdictLine(x));
        any_fault = any_fault || x.fault;
    }
}

const char kCheckUsage[] = "usage: kivtool check-cs HEX48 [HEX48] [--fs HZ]\n";

int check_cs(int argc, char** argv) {
    uint8_t blocks[2][24] = {};
    int nblocks = 0;
    double fs = 0;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--fs") || !std::strncmp(a, "--fs=", 5)) {
            // "--fs=48000" carries its value from a[5]; a bare "--fs" takes the next argument and
            // ++i skips it. As the last argument it has no value and gives null, which the next
            // test reports.
            const char* value = a[4] == '=' ? a + 5 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!value || !parse_rate(value, fs)) {
                std::fprintf(stderr, "kivtool: --fs takes the measured sample rate in Hz, a positive number%s%s\n",
                             value ? ", not " : "", value ? value : "");
                return 2;
            }
            continue;
        }
        // Tested before parsing, so a third block is never written past the end of blocks.
        if (nblocks == 2) {
            std::fprintf(stderr, "kivtool: at most two blocks (subframe A, then B): %s is a third\n%s", a, kCheckUsage);
            return 2;
        }
        std::string why;
        if (!Tool_ParseBlock(a, blocks[nblocks], why)) {
            std::fprintf(stderr, "kivtool: %s\n", why.c_str());
            return 2;
        }
        ++nblocks;
    }
    if (nblocks == 0) {
        std::fputs(kCheckUsage, stderr);
        return 2;
    }
    bool any_fault = false;
    const bool pair = nblocks == 2;
    for (int i = 0; i < nblocks; ++i) print_verdicts(Cs_CheckBlock(blocks[i]), pair ? (i ? "B" : "A") : nullptr, any_fault);
    if (pair) print_verdicts(Cs_CheckPair(blocks[0], blocks[1]), nullptr, any_fault);
    // parse_rate accepts only positive values, so 0 can stand for no rate given.
    if (fs > 0)
        for (int i = 0; i < nblocks; ++i)
            print_verdicts(Cs_CheckRate(blocks[i], fs), pair ? (i ? "B" : "A") : nullptr, any_fault);
    return any_fault ? 1 : 0;
}

std::string binary(uint8_t v) {
    std::string s;
    // Highest bit first: 0x05 becomes 00000101.
    for (int bit = 7; bit >= 0; --bit) s += char('0' + ((v >> bit) & 1));
    return s;
}

} // namespace

// Characters are checked before the length, so a stray character is reported with its position,
// counted from 1, even if the length is wrong too. The block is written only after both checks, so
// on failure it keeps its old content.
bool Tool_ParseBlock(const char* text, uint8_t* block, std::string& why) {
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < n; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            why = "a block is 48 hex digits, byte 0 first: \"" + std::string(text) + "\" has \"" + text[i] +
                  "\" at position " + std::to_string(i + 1);
            return false;
        }
    if (n != 48) {
        why = "a block is 48 hex digits, byte 0 first: \"" + std::string(text) + "\" has " + std::to_string(n);
        return false;
    }
    for (int i = 0; i < 24; ++i) {
        const char pair[3] = {text[2 * i], text[2 * i + 1], 0};
        block[i] = uint8_t(std::strtoul(pair, nullptr, 16));
    }
    return true;
}

std::string Tool_CrccText(const uint8_t* block) {
    if (!(block[0] & 0x01)) return "none (consumer)";
    const CsVerdict v = Cs_CheckCrcc(block);
    if (v.fault) return "wrong: " + v.text;
    // A verdict without a fault does not by itself mean a match, so byte 23 is compared with the
    // value computed over bytes 0 to 22. Without a match the verdict's own text is returned.
    if (block[23] == cs_crcc(block, 23)) return "right (" + v.text.substr(0, 4) + ")";
    return v.text;
}

int Tool_DecodeBits(int argc, char** argv) {
    if (argc != 1) {
        std::fputs("usage: kivtool decode --bits HEX48\n", stderr);
        return 2;
    }
    uint8_t block[24];
    std::string why;
    if (!Tool_ParseBlock(argv[0], block, why)) {
        std::fprintf(stderr, "kivtool: %s\n", why.c_str());
        return 2;
    }
    std::printf("%s block; bits written 7 ... 0, bit 0 is sent first\n", block[0] & 1 ? "Professional" : "Consumer");
    std::printf("byte  76543210  hex  fields\n");
    int n = 0;
    const CsField* fields = Cs_Fields(block, n);
    for (int byte = 0; byte < 24; ++byte) {
        std::string carried;
        for (int i = 0; i < n; ++i) {
            const CsField& f = fields[i];
            if (byte < f.first || byte > f.last) continue;
            if (!carried.empty()) carried += "; ";
            // A field that spans several bytes is decoded once, at its first byte; the later bytes
            // show only its name in parentheses.
            if (byte != f.first) {
                carried += std::string("(") + f.name + ")";
                continue;
            }
            std::string where = Cs_Where(f);
            // Searching from index 5 skips the space after "byte", so the cut falls behind the
            // number whether it has one digit or two.
            if (f.first == f.last) // "bits 2-4" of "byte 0 bits 2-4"
                where = f.mask == 0xFF ? "bits 0-7" : where.substr(where.find(' ', 5) + 1);
            const std::string text = f.kind == CsKind::Crcc ? Tool_CrccText(block) : Cs_FieldText(block, f);
            carried += where + " " + f.name + ": " + text;
        }
        char head[32];
        // The columns add up to 21 characters, matching the heading printed above and fitting
        // head.
        std::snprintf(head, sizeof head, "%4d  %s  %02X   ", byte, binary(block[byte]).c_str(), block[byte]);
        print_ansi(head + carried);
    }
    return 0;
}

// The table carries no count; the row of null pointers marks its end and has to stay last.
const KivtoolVerb kCheckVerbs[] = {
    {"check-cs", "HEX48 [HEX48] [--fs HZ]",
     "check a channel status block, or both subframes, and a measured rate: one line per verdict, exit 1 on a fault",
     check_cs},
    {nullptr, nullptr, nullptr, nullptr},
};
