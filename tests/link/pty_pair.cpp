// A pty pair for the link tests: the driver opens the slave, the test keeps the master.
#include "tests/link/pty_pair.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace linktest {

// Opens the master, unlocks its slave and keeps the slave's path for the driver. O_CLOEXEC drops
// the master from programs the test execs.
PtyPair::PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(master_);
    unlockpt(master_);
    char name[PATH_MAX] = {};
    ptsname_r(master_, name, sizeof name);
    slave_ = name;
    // Non-blocking, so a write to a full pty returns instead of stalling the test; read_master
    // waits with poll instead.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() { close_master(); }

// Resetting to -1 lets a test hang up early without the destructor closing the descriptor twice.
void PtyPair::close_master() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

std::string PtyPair::read_master(size_t want, int timeout_ms) {
    std::string got;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (got.size() < want && std::chrono::steady_clock::now() < until) {
        pollfd p{master_, POLLIN, 0};
        // Waits in 5 ms slices so the deadline is checked again when nothing arrives.
        if (poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
            char buf[512];
            ssize_t n = read(master_, buf, sizeof buf);
            if (n > 0) got.append(buf, size_t(n));
        }
    }
    // Shorter than want after a timeout, possibly longer otherwise, since one read takes up to 512
    // bytes.
    return got;
}

void PtyPair::write_master(const std::string& bytes) {
    [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
}

} // namespace linktest
