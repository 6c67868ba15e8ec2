// Regular files only, opened without waiting and read up to a bound.
#include "platform/posix/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regular_file {

int open_for_reading(const std::string& path, std::string& why) {
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; it is refused below.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat st{};
    if (fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : kNotRegular;
        close(fd);
        return -1;
    }
    // A regular file never blocks; reads are plain again so that callers need not know.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

namespace {

// Up to max_size bytes of fd into out; false with the system's reason when a read fails. *more:
// whether bytes are left beyond max_size.
bool read_bounded(int fd, size_t max_size, std::string& out, bool* more, std::string& why) {
    out.clear();
    if (more) *more = false;
    char chunk[65536];
    for (;;) {
        // One byte past the bound tells a file that is too large.
        const size_t left = max_size - out.size();
        const ssize_t n = read(fd, chunk, left < sizeof chunk ? left + 1 : sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            out.clear();
            return false;
        }
        if (n == 0) return true;
        out.append(chunk, size_t(n));
        if (out.size() > max_size) {
            out.resize(max_size);
            if (more) *more = true;
            return true;
        }
    }
}

} // namespace

bool read_all(const std::string& path, size_t max_size, std::string& out, std::string& why) {
    out.clear();
    const int fd = open_for_reading(path, why);
    if (fd < 0) return false;
    bool more = false;
    const bool ok = read_bounded(fd, max_size, out, &more, why);
    close(fd);
    if (ok && more) {
        why = std::strerror(EFBIG);
        out.clear();
        return false;
    }
    return ok;
}

} // namespace regular_file
