// Ptys, port holders and kivunit for the link tests.
#include "tests/link/test_support.h"

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace linktest {

// The child opens and locks the device, then reports one byte through the pipe. The constructor
// blocks on that byte, so holding() is settled once it returns.
PortHolder::PortHolder(const std::string& device) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        // The child pauses for good after reporting; this signal ends it if the test dies without
        // running the destructor.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(ready[0]);
        int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
        // LOCK_NB makes a lock held elsewhere fail at once, so the parent reads 0 instead of
        // waiting for the lock.
        char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? 1 : 0;
        [[maybe_unused]] ssize_t w = write(ready[1], &ok, 1);
        for (;;) pause(); // until killed
    }
    // With the parent's write end closed, a child that dies before reporting gives end of file,
    // and the read below returns 0 rather than blocking.
    close(ready[1]);
    char ok = 0;
    ok_ = read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
}

PortHolder::~PortHolder() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Once the child is reaped its descriptors are closed, so the lock it held is gone when
        // the destructor returns.
        waitpid(pid_, nullptr, 0);
    }
}

bool wait_for(const std::function<bool()>& cond, int timeout_ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The condition is tested before the deadline, so it runs at least once even with a timeout of
    // 0, and once more after the last sleep.
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // For example, 1 s 200000 us of user time and 0 s 50000 us of system time give 1.25.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

} // namespace linktest

#include <cmath>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace linktest {

// A single pass over one flat object: {"ev":"boot","ok":true} becomes ev -> boot, ok -> true. A
// line without a brace gives an empty event. Nested objects and arrays are not handled, and a
// value has to follow its colon directly, as a space there would become part of it.
Event parse_event(const std::string& line) {
    Event e;
    size_t i = line.find('{');
    if (i == std::string::npos) return e;
    ++i;
    auto read_string = [&](std::string& out) {
        ++i; // opening quote
        while (i < line.size() && line[i] != '"') {
            // The backslash is dropped and the next character taken as it is, so an escaped quote
            // does not end the string; \n would come out as a plain n.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            out += line[i++];
        }
        ++i;
    };
    while (i < line.size() && line[i] != '}') {
        if (line[i] == ',' || line[i] == ' ') {
            ++i;
            continue;
        }
        std::string key, value;
        read_string(key);
        ++i; // ':'
        if (line[i] == '"') {
            read_string(value);
        } else {
            while (i < line.size() && line[i] != ',' && line[i] != '}') value += line[i++];
        }
        e[key] = value;
    }
    return e;
}

double num(const Event& e, const char* key) {
    auto it = e.find(key);
    // Ordinary comparisons with NaN are false, so an expectation on a missing key fails instead of
    // passing on a made-up 0.
    return it == e.end() ? NAN : strtod(it->second.c_str(), nullptr);
}

// Starts the unit and returns when it can be reached or after 5 s; running() tells which. With
// --listen the sign is the start event in the timeline, otherwise the appearance of the pty's
// link.
UnitProcess::UnitProcess(const std::string& dir, const std::vector<std::string>& options) {
    link_ = dir + "/unit.tty";
    timeline_ = dir + "/unit.jsonl";
    const bool listens = std::find(options.begin(), options.end(), "--listen") != options.end();
    unlink(timeline_.c_str()); // an earlier unit's events (its port) must not be taken for this one's
    std::vector<std::string> args = {KIVUNIT_PATH, "--timeline", timeline_, "--max-secs", "120"};
    if (!listens) args.insert(args.begin() + 1, {"--link", link_});
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change from here on. The array
    // is built before the fork because allocating memory in the child is not async-signal-safe.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A socket pair rather than a pipe: a command to a unit that has ended fails instead of
    // raising SIGPIPE.
    int commands[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0) commands[0] = commands[1] = -1;
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlive the test
        int in = commands[0] >= 0 ? commands[0] : open("/dev/null", O_RDONLY);
        // dup2 leaves close-on-exec off on descriptor 0, so this end survives the exec while the
        // SOCK_CLOEXEC originals go away. The unit therefore holds no copy of the test's end and
        // sees end of file when the test closes it.
        dup2(in, 0);
        execv(argv[0], argv.data());
        // Reached when exec fails; _exit skips the exit handlers and stream buffers copied from
        // the test process.
        _exit(127);
    }
    if (commands[0] >= 0) close(commands[0]);
    stdin_ = commands[1];
    if (listens) {
        // The network port it serves is in its start event.
        link_ok_ = wait_event([](const Event& e) { return e.at("ev") == "start" && e.count("listen"); }, 5000);
        for (const Event& e : timeline())
            if (e.at("ev") == "start" && e.count("listen")) link_ = "rfc2217://" + e.at("listen");
        return;
    }
    link_ok_ = wait_for([&] {
        struct stat st{};
        // lstat looks at the link itself, without following it to the pty.
        return lstat(link_.c_str(), &st) == 0;
    }, 5000);
}

void UnitProcess::command(const std::string& line) {
    const std::string text = line + "\n";
    if (stdin_ >= 0) [[maybe_unused]] ssize_t n = send(stdin_, text.data(), text.size(), MSG_NOSIGNAL);
}

UnitProcess::~UnitProcess() {
    if (stdin_ >= 0) close(stdin_);
    if (pid_ > 0) {
        // The wait that follows has no time limit, so it relies on the unit ending on SIGTERM.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

// Reads the whole file anew on each call, so the events of one run keep their indices as the unit
// appends more.
std::vector<Event> UnitProcess::timeline() const {
    std::vector<Event> events;
    std::ifstream in(timeline_);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line.back() == '}') events.push_back(parse_event(line));
    return events;
}

// Indices count from the start of the timeline. With from at 0 an event already logged satisfies
// the wait at once; to wait for a new one, pass the size of timeline() taken before the action.
bool UnitProcess::wait_event(const std::function<bool(const Event&)>& pred, int timeout_ms, size_t from) const {
    return wait_for([&] {
        auto events = timeline();
        for (size_t i = from; i < events.size(); ++i)
            if (pred(events[i])) return true;
        return false;
    }, timeout_ms);
}

std::string Ser2net::missing() {
    if (access("/usr/sbin/ser2net", X_OK) == 0) return std::string();
    return "ser2net is not installed (scripts/deps.sh installs it): the test against it is skipped";
}

namespace {

// A TCP port on loopback that nothing listens on right now.
int free_loopback_port() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    // Binding to port 0 makes the kernel choose a free port, and getsockname reads back which. If
    // either call fails the result is 0.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

bool accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

} // namespace

// Writes the configuration, starts the server and waits up to 5 s until it takes a TCP connection.
Ser2net::Ser2net(const std::string& dir, const std::string& device, int port) {
    if (port == 0) port = free_loopback_port();
    port_ = port;
    const std::string config = dir + "/ser2net.yaml", pidfile = dir + "/ser2net.pid";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the child can read it.
    std::ofstream(config) << "%YAML 1.1\n---\nconnection: &unit\n"
                          << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << port << "\n"
                          << "  connector: serialdev," << device << ",19200n82,local\n"
                          // Bytes go on at once: ser2net would otherwise hold what the unit sends
                          // for a gap in the stream, and the unit's records leave none.
                          << "  options:\n    chardelay: false\n";
    // With -n the server stays in the foreground, so pid_ is the server itself and the
    // destructor's signal reaches it.
    std::vector<std::string> args = {"/usr/sbin/ser2net", "-n", "-c", config, "-P", pidfile, "-u"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 2); // it complains of the mDNS it does without
        execv(argv[0], argv.data());
        _exit(127);
    }
    url_ = "rfc2217://127.0.0.1:" + std::to_string(port);
    ok_ = wait_for([&] { return accepts(port); }, 5000);
}

Ser2net::~Ser2net() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting until the old server has exited lets a test start another one on the same port.
        waitpid(pid_, nullptr, 0);
    }
}

} // namespace linktest
