// Helpers of the link tests: a temporary Windows directory with a port map, a pty pair, a child
// process that holds a port, waiting on a condition, kivunit as a child process.
#pragma once

#include "tests/link/pty_pair.h"
#include "tests/temp_windir.h"

#include <functional>
#include <string>
#include <sys/types.h>

namespace linktest {

using ::TempWindir;

// Another program that opens the device and holds an exclusive flock on it until destroyed.
class PortHolder {
public:
    explicit PortHolder(const std::string& device);
    ~PortHolder();
    bool holding() const { return ok_; }

private:
    pid_t pid_ = -1;
    bool ok_ = false;
};

// Polls cond every millisecond until it holds or timeout_ms pass.
bool wait_for(const std::function<bool()>& cond, int timeout_ms);

// CPU time (user + system) of this process in seconds.
double cpu_seconds();

} // namespace linktest

#include <map>
#include <vector>

namespace linktest {

// One line of kivunit's timeline: flat JSON, values as text (strings without their quotes).
using Event = std::map<std::string, std::string>;
Event parse_event(const std::string& line);
double num(const Event& e, const char* key); // NaN when missing

// kivunit as a child process serving a pty at <dir>/unit.tty, with its timeline in the directory.
class UnitProcess {
public:
    UnitProcess(const std::string& dir, const std::vector<std::string>& options = {});
    ~UnitProcess();
    bool running() const { return link_ok_; }
    pid_t pid() const { return pid_; }
    // The pty's link, or with --listen the network port "rfc2217://HOST:PORT".
    const std::string& link() const { return link_; }
    std::vector<Event> timeline() const;
    // Waits until the timeline holds an event that pred accepts (among those after `from`).
    bool wait_event(const std::function<bool(const Event&)>& pred, int timeout_ms, size_t from = 0) const;
    // A line on its standard input, as a user types a command.
    void command(const std::string& line);

private:
    pid_t pid_ = -1;
    int stdin_ = -1; // the write end of its standard input
    std::string link_, timeline_;
    bool link_ok_ = false;
};

// ser2net publishing a serial device as an RFC 2217 port on loopback, as a child process.
class Ser2net {
public:
    // Empty when ser2net is installed, else why the tests that need it are skipped.
    static std::string missing();
    // On a free loopback port, or on `port` (a server that stood there before, as a device
    // server stays at its address).
    Ser2net(const std::string& dir, const std::string& device, int port = 0);
    ~Ser2net();
    bool running() const { return ok_; }
    const std::string& url() const { return url_; }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string url_;
    bool ok_ = false;
};

} // namespace linktest
