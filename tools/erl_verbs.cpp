// kivtool's verbs for error and level files (".erl"): the statistics, the steps as CSV or JSON,
// and a check of the file's form. They read the file with the program's own reader.
#include "analyser/analyser_state.h"
#include "analyser/erl_data.h"
#include "analyser/statistics_text.h"
#include "base/program.h"
#include "kivmon/events.h"
#include "platform/core/ansi_text.h"
#include "platform/posix/regular_file.h"
#include "tools/recording_time.h"
#include "tools/verbs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The error bits 0 ... 6 by name: the CSV columns and the JSON keys.
constexpr const char* kErrorKeys[kErrorBits] = {"no_lock", "biphase", "parity", "crc", "validity", "over_left", "over_right"};
// The statistics dialog's labels.
constexpr const char* kCountLabels[kErrorBits] = {"No Lock:",   "Biph. Error:", "Parity Error:", "CRC-Error:",
                                                  "Not Valid:", "Over Left:",   "Over Right:"};
// In the order of text_of()'s field numbers: info() prints label i beside text_of(i), so a
// reordering has to be made in both.
constexpr const char* kTextLabels[kErlFields] = {"Title:", "Comment:", "Date and Time:", "Source:",
                                                 "Number of Fullscale samples for over:"};

// What the two readers report about the file's form, which check() judges. The texts, levels and
// flags are not in here: the other verbs take them from the global analyser and program state that
// load() fills.
struct Loaded {
    ErlHeaderRead header;
    ErlBodyRead body;
};

// A recording is a few dozen kilobytes at most (6080 entries of 5 bytes and the header's texts);
// anything far larger is no recording and is not read into memory.
constexpr size_t kErlReadMax = 1 << 20;

// Reads the file into the recording state as File Open does. false (with the reason told) when
// it cannot be read.
bool load(const char* path, Loaded* out) {
    std::string bytes, why;
    if (!regular_file::read_all(path, kErlReadMax, bytes, why)) {
        std::fprintf(stderr, "kivtool: cannot read %s: %s\n", path, why.c_str());
        return false;
    }
    reset_analyser_state();
    size_t at = 0;
    ByteSource next = [&bytes, &at]() { return at < bytes.size() ? int(uint8_t(bytes[at++])) : EOF; };
    out->header = Read_ErlHeaderFields(next);
    out->body = Load_ErlData(next);
    return true;
}

// Tells the usage when there is not exactly one argument. The verbs then return 2, which keeps a
// wrong call apart from the 1 they return for a file that fails.
bool one_file(int argc, const char* verb) {
    if (argc == 1) return true;
    std::fprintf(stderr, "usage: kivtool %s FILE.erl\n", verb);
    return false;
}

// What is wrong with the file's form, or empty when it is as the program writes it.
std::string problem(const Loaded& f) {
    // The first test that matches gives the reason. The header is judged before the body because
    // the body is read from where the header ended, so its figures mean little when the header is
    // wrong.
    const ErlHeaderRead& h = f.header;
    if (!h.terminated && h.last_separator < 0)
        return "the file ends inside its header (after " + std::to_string(h.fields) + " of 5 texts)";
    if (!h.terminated && h.fields == kErlFields)
        return "the header has more than 5 texts (a \"\\\" inside a text shifts the texts after it)";
    if (h.fields < kErlFields) return "the header ends after " + std::to_string(h.fields) + " of 5 texts";
    for (int i = 0; i < kErlFields; ++i)
        if (h.cut[i])
            return std::string("the ") + kErlFieldNames[i] + " is longer than " + std::to_string(kErlFieldPlaces[i]) +
                   " characters";
    if (f.body.more) return "the body holds more than 6080 entries";
    // A remainder means the last entry is incomplete: 12 bytes are two entries and 2 bytes over.
    if (f.body.bytes % kStepEntryBytes)
        return "the body is " + std::to_string(f.body.bytes) + " bytes long, not a multiple of 5";
    return "";
}

// The one recording that info, csv and json show: 0 when it is loaded and well formed, else the
// exit code, the reason told (1: it cannot be read; 2: it is not a recording, as check finds, or
// the arguments are wrong).
int load_recording(int argc, char** argv, const char* verb, Loaded* f) {
    if (!one_file(argc, verb)) return 2;
    if (!load(argv[0], f)) return 1;
    const std::string why = problem(*f);
    if (why.empty()) return 0;
    std::fprintf(stderr, "kivtool: %s is not a recording: %s\n", argv[0], why.c_str());
    return 2;
}

// The header's texts by number, 0 to 4. The comment is kept in program.Comments under
// FUNC_ANALYSER, the other four in analyser; a number outside 0 to 3 gives OverText.
const char* text_of(int field) {
    switch (field) {
    case 0: return analyser.Title;
    case 1: return program.Comments[FUNC_ANALYSER];
    case 2: return analyser.DateTime;
    case 3: return analyser.Source;
    default: return analyser.OverText;
    }
}

// A multi-line text with its later lines under the first.
std::string indented(const char* text, size_t indent) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // Drops the CR of a CR LF pair, so "a\r\nb" with an indent of 4 becomes "a\n    b". A CR
        // on its own is kept.
        if (p[0] == '\r' && p[1] == '\n') continue;
        out += *p;
        if (*p == '\n') out.append(indent, ' ');
    }
    return ansi_to_utf8(out.c_str());
}

int info(int argc, char** argv) {
    Loaded f;
    if (int status = load_recording(argc, argv, "info", &f)) return status;
    constexpr int kWidth = 38;
    for (int i = 0; i < kErlFields; ++i)
        std::printf("%-*s %s\n", kWidth, kTextLabels[i], indented(text_of(i), kWidth + 1).c_str());
    std::printf("%-*s %s\n", kWidth, "Term:", Term_Text(analyser.Term).c_str());
    std::printf("%-*s %s / %s\n", kWidth, "Maximum Level Left / Right:", MaxLevel_Text(analyser.MaxLevelL).c_str(),
                MaxLevel_Text(analyser.MaxLevelR).c_str());
    std::printf("Number of incorrect timesteps\n");
    for (int bit = 0; bit < kErrorBits; ++bit) std::printf("  %-*s %u\n", kWidth - 2, kCountLabels[bit], analyser.ErrCount[bit]);
    return 0;
}

// dBFS with the level's full resolution (1/40 dB); empty for a step without data.
std::string dbfs(uint16_t level) {
    // The marker for a step without data must be caught before the arithmetic, which would turn it
    // into an ordinary level.
    if (level == kNoStepData) return "";
    if (level == 0) return "0.000";
    char text[16];
    // Levels count down from full scale in steps of 0.025 dB. For 93, 93 / 40 is 2 and the
    // remainder 13 times 25 is 325, giving "-2.325"; a remainder of 1 needs the zero padding to
    // give ".025".
    std::snprintf(text, sizeof text, "-%u.%03u", level / 40, level % 40 * 25);
    return text;
}

int csv(int argc, char** argv) {
    Loaded f;
    if (int status = load_recording(argc, argv, "csv", &f)) return status;
    // The clock time of each second, when the recording's start is known.
    std::time_t start = 0;
    const bool timed = recording_start(argv[0], analyser.DateTime, &start);
    std::printf("time,left_dbfs,right_dbfs");
    for (const char* key : kErrorKeys) std::printf(",%s", key);
    std::printf(",utc\n");
    for (int step = 0; step < analyser.Term; ++step) {
        std::printf("%s,%s,%s", Term_Text(uint16_t(step)).c_str(), dbfs(step_level_l(step)).c_str(),
                    dbfs(step_level_r(step)).c_str());
        for (int bit = 0; bit < kErrorBits; ++bit) std::printf(",%d", (step_flags(step) >> bit) & 1);
        std::printf(",%s\n", timed ? iso_time(start + step).c_str() : "");
    }
    return 0;
}

// A recording's text as a JSON string: its Windows-1252 bytes as UTF-8, escaped as kivmon's
// events escape theirs.
std::string json_string(const char* text) { return json_text(ansi_to_utf8(text)); }

// Gives a bare JSON number, or null where dbfs() returns an empty text for a step without data,
// since an empty value would break the syntax.
std::string json_level(uint16_t level) {
    std::string d = dbfs(level);
    return d.empty() ? "null" : d;
}

int json(int argc, char** argv) {
    Loaded f;
    if (int status = load_recording(argc, argv, "json", &f)) return status;
    constexpr const char* kTextKeys[kErlFields] = {"title", "comment", "date_time", "source", "over_count"};
    std::printf("{\n");
    for (int i = 0; i < kErlFields; ++i) std::printf("  \"%s\": %s,\n", kTextKeys[i], json_string(text_of(i)).c_str());
    std::printf("  \"term\": %u,\n  \"term_text\": \"%s\",\n", analyser.Term, Term_Text(analyser.Term).c_str());
    std::printf("  \"max_level_left\": %s,\n  \"max_level_right\": %s,\n", json_level(analyser.MaxLevelL).c_str(),
                json_level(analyser.MaxLevelR).c_str());
    std::printf("  \"max_level_left_text\": \"%s\",\n  \"max_level_right_text\": \"%s\",\n",
                MaxLevel_Text(analyser.MaxLevelL).c_str(), MaxLevel_Text(analyser.MaxLevelR).c_str());
    std::printf("  \"error_counts\": {");
    for (int bit = 0; bit < kErrorBits; ++bit) std::printf("%s\"%s\": %u", bit ? ", " : "", kErrorKeys[bit], analyser.ErrCount[bit]);
    std::printf("},\n  \"steps\": [");
    for (int step = 0; step < analyser.Term; ++step) {
        std::printf("%s\n    {\"time\": %d, \"left\": %s, \"right\": %s, \"errors\": [", step ? "," : "", step,
                    json_level(step_level_l(step)).c_str(), json_level(step_level_r(step)).c_str());
        bool first = true;
        for (int bit = 0; bit < kErrorBits; ++bit)
            if (step_flags(step) >> bit & 1) {
                std::printf("%s\"%s\"", first ? "" : ", ", kErrorKeys[bit]);
                first = false;
            }
        std::printf("]}");
    }
    std::printf("%s]\n}\n", analyser.Term ? "\n  " : "");
    return 0;
}

// Exits with 1 both for a file that cannot be read and for one that is not well formed; the text
// on standard error tells which.
int check(int argc, char** argv) {
    Loaded f;
    if (!one_file(argc, "check")) return 2;
    if (!load(argv[0], &f)) return 1;
    std::string why = problem(f);
    if (!why.empty()) {
        std::fprintf(stderr, "%s: not well formed: %s\n", argv[0], why.c_str());
        return 1;
    }
    std::printf("%s: well formed, %d entries (%s)\n", argv[0], f.body.entries, Term_Text(uint16_t(f.body.entries)).c_str());
    return 0;
}

} // namespace

int Load_Recording(int argc, char** argv, const char* verb) {
    Loaded f;
    return load_recording(argc, argv, verb, &f);
}

const KivtoolVerb kErlVerbs[] = {
    {"info", "FILE.erl", "the recording's texts, term, maximum levels and error counts", info},
    {"csv", "FILE.erl", "one line per second: time, left and right level in dBFS, the seven error flags, the UTC time", csv},
    {"json", "FILE.erl", "the recording's texts, statistics and steps as JSON", json},
    {"check", "FILE.erl", "whether the file is well formed; exits 1 with the reason when not", check},
    {nullptr, nullptr, nullptr, nullptr},
};
