// The serial driver's failure notes: a line on standard error, the last one kept.
#include "platform/posix/comm_failure.h"

#include "platform/comm.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace comm {
namespace {

std::mutex g_mutex; // the reader thread notes a hang-up
std::string g_last;

void note(const std::string& text, int err) {
    if (err) std::fprintf(stderr, "KIV1APP: %s (errno %d)\n", text.c_str(), err);
    else std::fprintf(stderr, "KIV1APP: %s\n", text.c_str());
    std::lock_guard<std::mutex> lock(g_mutex);
    g_last = text;
}

} // namespace

void note_failure(const std::string& device, const std::string& what, int err) {
    note(device + ": " + what + " failed" + (err ? std::string(": ") + std::strerror(err) : std::string()), err);
}

void note_failure_reason(const std::string& device, const std::string& what, const std::string& reason) {
    note(device + ": " + what + " failed" + (reason.empty() ? std::string() : ": " + reason), 0);
}

std::string last_failure() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_last;
}

void forget_failure() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_last.clear();
}

} // namespace comm
