// Kernel service on POSIX: monotonic millisecond clock, the Windows directory, the program's path
// and files replaced atomically.
#include "platform/kernel.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kernel {
namespace {

std::atomic<uint32_t (*)()> g_source{nullptr};
std::atomic<void (*)(uint32_t)> g_sleep{nullptr};

uint32_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

void sleep_ms(uint32_t ms) {
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// mkdir -p; true when the directory exists afterwards.
bool make_dirs(const std::string& path) {
    if (path.empty()) return false;
    struct stat st{};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !make_dirs(path.substr(0, slash))) return false;
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string env(const char* name) {
    const char* v = getenv(name);
    return v ? std::string(v) : std::string();
}

} // namespace

uint32_t get_tick_count() {
    auto source = g_source.load();
    return source ? source() : monotonic_ms();
}

void wait_ticks(uint32_t start, uint32_t ms) {
    // The difference is wrap-safe: the wait ends when ms ticks have passed since start.
    for (;;) {
        uint32_t passed = get_tick_count() - start;
        if (passed >= ms) return;
        auto sleeper = g_sleep.load();
        if (sleeper)
            sleeper(ms - passed);
        else
            sleep_ms(ms - passed);
    }
}

void set_tick_source(uint32_t (*source)(), void (*sleep)(uint32_t ms)) {
    if (!source) sleep = nullptr;
    g_sleep.store(sleep);
    g_source.store(source);
}

std::string windows_directory() {
    std::string dir = env("KIV1_WINDIR");
    if (dir.empty()) {
        std::string base = env("XDG_CONFIG_HOME");
        if (base.empty()) {
            std::string home = env("HOME");
            base = (home.empty() ? std::string("/tmp") : home) + "/.config";
        }
        dir = base + "/kiv1";
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    make_dirs(dir);
    return dir;
}

std::string module_file_name() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return std::string(buf, size_t(n));
}

std::string module_directory() {
    std::string path = module_file_name();
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool replace_file(const std::string& path, const void* data, size_t size) {
    std::string tmp = path + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    // Keep the permissions of the file being replaced; a new file gets rw-r--r--.
    struct stat st{};
    fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    const auto* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok) ok = rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(tmp.c_str());
        return false;
    }
    auto slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

} // namespace kernel
