// The verbs of kivtool: each takes its own arguments (after the verb) and returns the exit code.
// Output goes to standard output, reasons for a failure to standard error.
#pragma once

struct KivtoolVerb {
    const char* name;
    const char* usage;   // arguments, e.g. "FILE.erl"
    const char* summary; // one line for the help text
    int (*run)(int argc, char** argv);
};

// The verbs of one group, ended by an entry with name nullptr. Each group lives in its own file.
extern const KivtoolVerb kErlVerbs[];
extern const KivtoolVerb kCstVerbs[];
extern const KivtoolVerb kCheckVerbs[];
extern const KivtoolVerb kMonitorVerbs[];

// Loads the one recording (argv[0]) of a verb into the recording state: 0 when it is loaded and
// well formed, else the exit code, the reason told.
int Load_Recording(int argc, char** argv, const char* verb);
