// Kernel service on POSIX: the monotonic millisecond clock, the configuration directory, the
// program's own path and files replaced atomically.
#include "platform/kernel.h"
#include "platform/posix/regular_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kernel {
namespace {

// Gives the rest of the program its time, its paths and its file replacement. Time comes from the
// monotonic clock unless a test has installed its own source, and waiting is built on whichever
// clock is in use. Paths are worked out from the environment and from the running executable on
// each call. A file is replaced by writing a temporary one beside it and renaming that over the
// target, with a settable fault that makes the write fail partway. The hooks for clock and fault
// are atomics, so they can be set while other threads run.
std::atomic<uint32_t (*)()> g_source{nullptr};
std::atomic<void (*)(uint32_t)> g_sleep{nullptr};

uint32_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cut to 32 bits makes the count wrap after about 49.7 days; callers must compare ticks by
    // unsigned difference.
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

void sleep_ms(uint32_t ms) {
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // An interrupted sleep stores the remaining time back in ts, so the next round sleeps only the
    // rest.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {
    }
}

std::string home_directory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// The process's umask, read without changing it (umask() would race with other threads).
mode_t current_umask() {
    // 022 is used when the status file cannot be read or has no such line.
    mode_t mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = mode_t(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        std::fclose(f);
    }
    return mask;
}

// The test seam of set_replace_fault: the disk's room left, and the error a write beyond it gets.
std::atomic<int> g_fault_error{0};
std::atomic<size_t> g_fault_room{0};

bool write_all_real(int fd, const void* data, size_t size);

bool write_all(int fd, const void* data, size_t size) {
    if (int error = g_fault_error.load()) {
        size_t room = g_fault_room.load();
        if (size > room) {
            // With room 100 and size 300, the first 100 bytes really reach the file before the
            // failure, as on a disk that fills up. errno is set afterwards so that the real write
            // cannot overwrite it.
            if (room > 0) write_all_real(fd, data, room);
            errno = error;
            return false;
        }
    }
    return write_all_real(fd, data, size);
}

bool write_all_real(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; a
        // signal before any byte was written is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

uint32_t get_tick_count() {
    if (auto source = g_source.load()) return source();
    return monotonic_ms();
}

void wait_ticks(uint32_t start, uint32_t ms) {
    for (;;) {
        // Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 it gives 32.
        uint32_t elapsed = get_tick_count() - start;
        if (elapsed >= ms) return;
        if (!g_source.load()) {
            sleep_ms(ms - elapsed);
            continue;
        }
        if (auto sleep = g_sleep.load()) sleep(ms - elapsed);
        else sleep_ms(ms - elapsed);
        if (get_tick_count() - start == elapsed) return; // a test clock that stands still must not hang us
    }
}

std::string windows_directory() {
    std::string dir;
    // KIV1_WINDIR is taken as it stands, while XDG_CONFIG_HOME counts only when absolute.
    if (const char* w = std::getenv("KIV1_WINDIR"); w && *w) dir = w;
    else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') dir = std::string(x) + "/kiv1";
    else dir = home_directory() + "/.config/kiv1";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool make_directories(const std::string& path) {
    if (path.empty()) return false;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        // New directories are private to the user; existing ones keep their mode.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string module_file_name() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink adds no terminating zero, so the length has to come from n.
    return std::string(buf, size_t(n));
}

std::string module_directory() {
    std::string path = module_file_name();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string program_data_file(const std::string& name) {
    const std::string dir = module_directory();
    std::string beside = (dir == "/" ? "" : dir) + "/" + name;
    if (access(beside.c_str(), F_OK) == 0) return beside;
    std::string installed = (dir == "/" ? "" : dir) + "/" KIV_DATA_FROM_PROGRAM "/" + name;
    if (access(installed.c_str(), F_OK) == 0) return installed;
    // With neither file present the caller still gets a path, and must cope with the file not
    // existing.
    return beside;
}

bool replace_file(const std::string& path, const void* data, size_t size, int* error) {
    auto fail = [error](int code) {
        if (error) *error = code;
        return false;
    };
    if (path.empty() || (size > 0 && !data)) return fail(EINVAL);
    // Replace the file a symbolic link points to, not the link.
    std::string target = path;
    // realpath fails for a file that does not exist yet; the path is then used as given.
    if (char* real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) return fail(EISDIR);
    // The temporary file must lie in the target's own directory, because rename cannot cross file
    // systems. "/a.ini" gives "/.a.ini.XXXXXX".
    std::string temp = (dir == "/" ? "" : dir) + "/." + base + ".XXXXXX";

    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct stat old{};
    // mkostemp creates the file with mode 0600, so the old file's permissions are carried over, or
    // a new file gets the usual ones: 0666 with umask 022 gives 0644.
    mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~current_umask());
    int code = 0;
    // A write that returns 0 sets no errno; clearing it first lets that case be reported as EIO
    // rather than as a stale error.
    errno = 0;
    // The data is synced before the rename, so that after a crash the name does not lead to
    // contents that never reached the disk.
    if (fchmod(fd, mode) != 0 || !write_all(fd, data, size) || fsync(fd) != 0) code = errno ? errno : EIO;
    // The descriptor is closed even after a failure, but the first error is the one reported.
    if (close(fd) != 0 && !code) code = errno;
    if (!code && rename(temp.c_str(), target.c_str()) != 0) code = errno;
    if (code) {
        unlink(temp.c_str());
        return fail(code);
    }
    // Make the rename itself durable.
    if (int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

bool read_regular_file(const std::string& path, size_t max_size, std::string& out) {
    std::string why;
    return regular_file::read_all(path, max_size, out, why);
}

bool file_is_read_only(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return false;
    // The permission bits too: the superuser passes access() whatever they say.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

void set_replace_fault(int error, size_t room) {
    // The room is stored before the error, which write_all reads first: a thread that sees the new
    // error also sees its room.
    g_fault_room.store(room);
    g_fault_error.store(error);
}

void set_tick_source(uint32_t (*source)(), void (*sleep)(uint32_t ms)) {
    // The sleep is stored before the source for the same reason: wait_ticks looks for it only once
    // it has seen a source.
    g_sleep.store(source ? sleep : nullptr);
    g_source.store(source);
}

} // namespace kernel
