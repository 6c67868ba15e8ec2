// kivunit: serves a pty as the measuring unit; wakes for the line settings' change reports (the
// DTR pulse and the modes), for what the PC sends and for the times the unit sends.
#include "platform/program_options.h"
#include "unit/live_capture.h"
#include "unit/net_line.h"
#include "unit/options.h"
#include "unit/pty.h"
#include "unit/timeline.h"
#include "unit/unit.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// The longest wait of the loop when nothing is due: while a sound card's capture is in use, for
// its reports; otherwise the wait ends only for something the loop knows the time of (a script
// line, the time limit) or for a descriptor.
constexpr double kLiveInputWait = 0.02;
constexpr double kIdleWait = 1.0;

volatile sig_atomic_t g_quit = 0;
void on_signal(int) { g_quit = 1; }

double now_s() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    unit::Options opt;
    std::string error;
    if (!unit::parse_args(argc, argv, opt, error)) {
        fprintf(stderr, "kivunit: %s\n", error.c_str());
        return 2;
    }
    if (opt.help) {
        fputs(unit::help_text(), stdout);
        return 0;
    }
    if (opt.version) {
        program_options::print_version({"kivunit", ""});
        return 0;
    }

    struct sigaction sa{};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    unit::Timeline timeline;
    if (!timeline.open(opt.timeline)) {
        fprintf(stderr, "kivunit: cannot write the timeline %s\n", opt.timeline.c_str());
        return 1;
    }
    const double t0 = now_s();
    // The line: a pty linked where the program looks for its port, or a network serial port.
    std::unique_ptr<unit::SerialLine> serial;
    unit::Pty* pty_line = nullptr; // the pty, when the line is one
    if (!opt.listen.empty()) {
        std::string host, port;
        auto net = std::make_unique<unit::NetLine>(timeline, t0);
        if (!unit::parse_listen(opt.listen, host, port, error) || !net->listen(host, port, error)) {
            fprintf(stderr, "kivunit: %s\n", error.c_str());
            return 1;
        }
        timeline.write(unit::Event(0, "start").str("listen", net->address()));
        fprintf(stderr, "kivunit: serving rfc2217://%s\n", net->address().c_str());
        serial = std::move(net);
    } else {
        auto pty = std::make_unique<unit::Pty>();
        if (!pty->open(error) || (!opt.link.empty() && !pty->make_link(opt.link, error))) {
            fprintf(stderr, "kivunit: %s\n", error.c_str());
            return 1;
        }
        timeline.write(unit::Event(0, "start").str("pty", pty->slave_path()).str("link", opt.link));
        fprintf(stderr, "kivunit: serving %s%s%s\n", pty->slave_path().c_str(), opt.link.empty() ? "" : " as ",
                opt.link.c_str());
        pty_line = pty.get();
        serial = std::move(pty);
    }
    unit::SerialLine& pty = *serial;

    unit::Unit u(opt, timeline);
    u.set_report(stdout);
    // One command from standard input or the script, with its timeline events: the command, and the
    // interface errors when they changed.
    uint8_t errors = opt.analyser.errors;
    if (errors) timeline.write(unit::Event(0, "errors").integer("bits", errors).str("on", unit::error_names(errors)));
    auto run_command = [&](const std::string& line, const char* from, double t) {
        std::string reply;
        unit::Command c = unit::apply_command(line, opt, reply);
        if (c == unit::Command::Quit) g_quit = 1;
        if (!reply.empty()) fprintf(c == unit::Command::Error ? stderr : stdout, "%s\n", reply.c_str());
        fflush(stdout);
        timeline.write(unit::Event(t, "command").str("line", line).str("from", from));
        if (opt.analyser.errors != errors) {
            errors = opt.analyser.errors;
            timeline.write(unit::Event(t, "errors").integer("bits", errors).str("on", unit::error_names(errors)));
        }
    };
    // The script starts over at every boot of a function program.
    std::vector<unit::ScriptLine> script;
    if (!opt.scenario.script.empty() && !unit::load_script(opt.scenario.script, script, error)) {
        fprintf(stderr, "kivunit: %s\n", error.c_str());
        return 2;
    }
    size_t script_pos = script.size();
    unsigned script_boots = 0;
    bool stdin_open = true;
    fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    std::string input;
    uint8_t buf[4096];
    // A hang-up of the line: until back_at the unit is cut off (it neither hears nor sends).
    unsigned hangups = 0;
    double back_at = -1;
    auto hang_up_or_come_back = [&](double t) {
        if (opt.faults.hangup_count != hangups) {
            hangups = opt.faults.hangup_count;
            pty.hang_up();
            u.line_lost();
            back_at = t + opt.faults.hangup_secs;
            timeline.write(unit::Event(t, "hangup").num("secs", opt.faults.hangup_secs));
        }
        if (back_at < 0 || t < back_at) return;
        back_at = -1;
        if (!pty.come_back(error)) {
            fprintf(stderr, "kivunit: %s\n", error.c_str());
            g_quit = 1;
            return;
        }
        unit::Event back(t, "back");
        if (pty_line) back.str("pty", pty_line->slave_path()).str("link", opt.link);
        timeline.write(back);
    };

    while (!g_quit) {
        double t = now_s() - t0;
        if (opt.max_secs > 0 && t >= opt.max_secs) break;
        hang_up_or_come_back(t);
        const bool cut_off = back_at >= 0;
        if (!cut_off && pty.take_line_change()) u.line(pty.line(), t, pty.reset_since());

        // Until the PC writes or changes the line, a command comes, the unit has something to
        // send, the next script line or the time limit is due, the line comes back after a
        // hang-up, or the live inputs' reports.
        double idle = unit::live_inputs_in_use() ? kLiveInputWait : kIdleWait;
        if (opt.max_secs > 0) idle = std::min(idle, opt.max_secs - t);
        if (script_pos < script.size()) idle = std::min(idle, u.boot_time() + script[script_pos].at - t);
        idle = std::max(idle, 0.0);
        double wait = cut_off ? std::min(idle, back_at - t) : u.next_due(t, idle);
        if (const double change = pty.change_due(); change >= 0) wait = std::min(wait, change);
        wait = std::max(wait, 0.0);
        const timespec timeout{time_t(wait), long((wait - double(time_t(wait))) * 1e9)};
        pollfd fds[2] = {{pty.poll_fd(), POLLIN, 0}, {stdin_open ? 0 : -1, POLLIN, 0}};
        ppoll(fds, 2, &timeout, nullptr);
        t = now_s() - t0;

        if (fds[0].revents & POLLIN) {
            ssize_t n = pty.read(buf, sizeof buf);
            // A change of the line while the bytes came is applied first: the PC switches the
            // mode and then writes (the zero bytes of the modifier follow the switch at once).
            if (pty.take_line_change()) u.line(pty.line(), t, pty.reset_since());
            if (n > 0) u.received(buf, size_t(n), t);
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = read(0, buf, sizeof buf);
            if (n > 0) {
                input.append(reinterpret_cast<char*>(buf), size_t(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                stdin_open = false; // no more commands; the unit runs on
            }
            size_t nl;
            while ((nl = input.find('\n')) != std::string::npos) {
                std::string line = input.substr(0, nl);
                input.erase(0, nl + 1);
                run_command(line, "stdin", t);
            }
        }
        if (u.function_boots() != script_boots) {
            script_boots = u.function_boots();
            script_pos = 0;
        }
        while (script_pos < script.size() && t - u.boot_time() >= script[script_pos].at)
            run_command(script[script_pos++].command, "script", t);
        hang_up_or_come_back(t);
        if (back_at >= 0) continue; // cut off: nothing goes out
        if (pty.take_line_change()) u.line(pty.line(), t, pty.reset_since());
        if (opt.stall_capture_ms && t >= 1.0) {
            unit::stall_live_inputs(opt.stall_capture_ms);
            opt.stall_capture_ms = 0;
        }
        unit::report_live_inputs(timeline, t);
        std::vector<uint8_t> out = u.tick(t);
        if (!out.empty()) {
            const ssize_t n = pty.write(out.data(), out.size());
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            u.written(n > 0 ? size_t(n) : 0, now.tv_sec * 1000000000LL + now.tv_nsec);
        }
    }
    timeline.write(unit::Event(now_s() - t0, "exit"));
    return 0;
}
