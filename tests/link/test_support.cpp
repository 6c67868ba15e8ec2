// Temporary directories, ptys and port holders for the link tests.
#include "tests/link/test_support.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace linktest {

TempWindir::TempWindir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kivlink.XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    std::filesystem::create_directories(path_ + "/ports");
    setenv("KIV1_WINDIR", path_.c_str(), 1);
}

TempWindir::~TempWindir() {
    unsetenv("KIV1_WINDIR");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempWindir::map_port(int n, const std::string& target) const {
    std::string entry = path_ + "/ports/COM" + std::to_string(n);
    unlink(entry.c_str());
    [[maybe_unused]] int r = symlink(target.c_str(), entry.c_str());
}

void TempWindir::map_port_file(int n, const std::string& text) const {
    std::string entry = path_ + "/ports/COM" + std::to_string(n);
    unlink(entry.c_str());
    std::ofstream(entry) << text;
}

PtyPair::PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(master_);
    unlockpt(master_);
    char name[PATH_MAX] = {};
    ptsname_r(master_, name, sizeof name);
    slave_ = name;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() { close_master(); }

void PtyPair::close_master() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

std::string PtyPair::read_master(size_t want, int timeout_ms) {
    std::string got;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (got.size() < want && std::chrono::steady_clock::now() < until) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
            char buf[512];
            ssize_t n = read(master_, buf, sizeof buf);
            if (n > 0) got.append(buf, size_t(n));
        }
    }
    return got;
}

void PtyPair::write_master(const std::string& bytes) {
    [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
}

PortHolder::PortHolder(const std::string& device) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(ready[0]);
        int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
        char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? 1 : 0;
        [[maybe_unused]] ssize_t w = write(ready[1], &ok, 1);
        for (;;) pause(); // until killed
    }
    close(ready[1]);
    char ok = 0;
    ok_ = read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
}

PortHolder::~PortHolder() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool wait_for(const std::function<bool()>& cond, int timeout_ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

} // namespace linktest
