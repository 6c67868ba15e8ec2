// Runs kivtool (KIVTOOL_PATH) as a program: its exit code and what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ToolRun {
    int status;
    std::string out;
};

// Runs kivtool with the arguments; standard error goes with standard output. With a time limit
// (seconds), a kivtool that hangs is ended then and exits with 124.
inline ToolRun kivtool(const std::string& args, int time_limit = 0) {
    std::string command = std::string(KIVTOOL_PATH) + " " + args + " 2>&1";
    if (time_limit > 0) command = "timeout " + std::to_string(time_limit) + " " + command;
    ToolRun r{-1, {}};
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, p)) > 0;) r.out.append(chunk, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
