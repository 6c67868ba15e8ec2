// The monitor's loop: one thread waits on the signals, the driver's notifications and the next
// due time; the driver's reader and the metrics' server run on their own threads.
#include "kivmon/monitor.h"

#include "analyser/analyser_record.h"
#include "kivmon/events.h"
#include "kivmon/metrics.h"
#include "kivmon/recorder.h"
#include "kivmon/step_watch.h"
#include "kivmon/unit_link.h"
#include "link/port_drain.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Runs the recording of one unit from start to stop. The loop starts the link when its time comes,
// drains the port's bytes into the analyser and hands each accepted record to the recorder; the
// steps and files that completes go on to the events, the metrics and the disk. All of this shares
// one Monitor, which also holds the due times that bound each wait. A lost link is told once, and
// only an accepted record ends the loss, not a successful start. The signals must be blocked
// before the link and the metrics are set up.
constexpr auto kWriteRetry = seconds(5);      // after a failed write
constexpr auto kRecordsLost = seconds(5);     // no accepted record this long: the link is lost
constexpr auto kTick = seconds(1);            // the longest wait
// The wait doubles up to the cap: 1, 2, 4, 8, 16, 32, then 60 s, since 64 is cut.
constexpr int kBackoffFirst = 1, kBackoffMost = 60;
// Bounds the memory a refusing disk can cost: 6000 steps of 5 bytes are 30000 bytes, so 64 such
// files hold 1.92 MB besides their headers.
constexpr size_t kPendingFilesMost = 64;      // finished files kept while the disk refuses them

// The state of one run. The recorder's name check holds a reference to it, so it must stay in
// place until the run ends.
struct Monitor {
    MonitorOptions o;
    FILE* events = stdout;
    Recorder rec;
    WatchState watch;
    WatchParams watch_params;
    AnalyserLive live;
    MeterParams meter;
    bool stop = false;
    // The link.
    bool lost = false;            // link_lost was told and records have not come back
    Clock::time_point lost_since; // the last record before the loss
    Clock::time_point up_since;   // the boot, or the last accepted record
    Clock::time_point next_start;
    int backoff = kBackoffFirst;
    Clock::time_point base_time;  // the first record after the time base was set
    bool base_timed = false;
    Clock::time_point last_record;
    bool any_record = false;
    // The files.
    std::deque<FinishedFile> pending;
    Clock::time_point next_write;
    Clock::duration write_every = seconds(60);
    bool write_failing = false;
};

std::string now_text() { return iso_time_ms(std::chrono::system_clock::now()); }

void emit(Monitor& m, const char* event, std::initializer_list<EventField> fields) {
    const std::string line = event_line(now_text(), event, m.o.name, fields) + "\n";
    std::fputs(line.c_str(), m.events);
    // Pushed out line by line, so a reader of the log need not wait for a full buffer.
    std::fflush(m.events);
}

std::string path_of(const Monitor& m, const std::string& file_name) { return m.o.out + "/" + file_name; }

// Writes one file whole (temporary file, flushed, renamed); tells a failure once per run of them.
bool write_file(Monitor& m, const std::string& file_name, const std::string& bytes) {
    int error = 0;
    if (kernel::replace_file(path_of(m, file_name), bytes.data(), bytes.size(), &error)) {
        if (m.write_failing) emit(m, "write_resumed", {text_field("path", path_of(m, file_name))});
        m.write_failing = false;
        return true;
    }
    // Counted on every failed attempt, unlike the event below.
    metrics_write_error();
    if (!m.write_failing)
        emit(m, "write_error", {text_field("path", path_of(m, file_name)), text_field("reason", std::strerror(error))});
    m.write_failing = true;
    return false;
}

// The finished files first (in order), then the current one.
void write_files(Monitor& m, Clock::time_point now) {
    // Stops at the first refusal and leaves that file in front, so the next call tries it again
    // and the order holds.
    while (!m.pending.empty()) {
        const FinishedFile& f = m.pending.front();
        if (!write_file(m, f.file_name, f.bytes)) break;
        emit(m, "file", {text_field("path", path_of(m, f.file_name)), number_field("steps", f.steps)});
        m.pending.pop_front();
    }
    // The current file is passed over while a finished one still waits; the recorder can build its
    // bytes again later.
    if (m.pending.empty() && m.rec.file_open) write_file(m, m.rec.file.file_name, recorder_current_bytes(m.rec));
    // A failure brings the next try forward but never puts it off: a period of 60 s becomes 5 s,
    // one of 2 s stays 2 s.
    m.next_write = now + std::min<Clock::duration>(m.write_failing ? kWriteRetry : m.write_every, m.write_every);
}

// Moves the recorder's finished files into the queue and writes at once. Beyond the limit the
// oldest file goes first and is told as file_lost with its steps.
void take_finished(Monitor& m, Clock::time_point now) {
    if (m.rec.finished.empty()) return;
    for (FinishedFile& f : m.rec.finished) m.pending.push_back(std::move(f));
    m.rec.finished.clear();
    while (m.pending.size() > kPendingFilesMost) {
        emit(m, "file_lost", {text_field("path", path_of(m, m.pending.front().file_name)),
                              number_field("steps", m.pending.front().steps)});
        m.pending.pop_front();
    }
    write_files(m, now);
}

// Puts each completed step through the watch and tells what it finds. The list is emptied at the
// end, so no step is watched twice.
void take_completed(Monitor& m) {
    std::vector<WatchEvent> seen;
    for (const CompletedStep& c : m.rec.completed) {
        seen.clear();
        watch_step(m.watch, m.watch_params, c.step, c.entry, seen);
        // Comes after watch_step, so the metrics get the silence state with this step taken in.
        metrics_step(c.entry, m.watch.silent);
        for (const WatchEvent& e : seen) {
            if (!std::strcmp(e.event, "error_start"))
                for (int i = 0; i < kInterfaceErrors; ++i)
                    if (!std::strcmp(e.what, kInterfaceErrorNames[i])) metrics_error_onset(i);
            // Both ends count: a silence since step 100, told at step 109, gives 10 seconds.
            if (!std::strcmp(e.event, "silence_start"))
                emit(m, e.event, {text_field(e.key, e.what), number_field("seconds", e.step - e.since + 1)});
            else
                emit(m, e.event, {text_field(e.key, e.what)});
        }
    }
    m.rec.completed.clear();
}

// Closes the link and plans the next start. While lost is set, further failures are told as
// link_retry and lost_since keeps the time of the first.
void link_lost(Monitor& m, const char* reason, Clock::time_point now) {
    unit_link_close();
    metrics_link_up(false);
    if (!m.lost) {
        m.lost = true;
        // The outage is measured from the last record, not from when it was noticed, so the 5 s of
        // waiting belong to the gap.
        m.lost_since = m.any_record ? m.last_record : now;
        emit(m, "link_lost", {text_field("reason", reason)});
        // A new file put off to the next step would have to wait out the whole outage, so it is
        // cut here.
        if (m.rec.roll_pending) recorder_new_file(m.rec, false);
        take_finished(m, now);
    } else {
        emit(m, "link_retry", {text_field("result", reason), number_field("next_seconds", m.backoff)});
    }
    // The recorder takes a new time base after the outage, so the rate must be timed from that
    // same record.
    m.base_timed = false;
    // The wait is used before it is doubled, so the first retry comes after 1 s.
    m.next_start = now + seconds(m.backoff);
    m.backoff = std::min(m.backoff * 2, kBackoffMost);
}

// Starts the link; the very first start is not counted as a restart. Up leaves lost and backoff
// alone, so a unit that starts but sends no records meets ever longer waits.
void try_start(Monitor& m) {
    if (m.lost) metrics_link_restart();
    const StartResult r = unit_link_start();
    // Read after the start, so the time the start took shortens neither the next wait nor the 5 s
    // allowed for a record.
    const Clock::time_point after = Clock::now();
    if (r == StartResult::Up) {
        m.up_since = after;
        return;
    }
    if (!m.lost) {
        link_lost(m, start_result_text(r), after);
        return;
    }
    emit(m, "link_retry", {text_field("result", start_result_text(r)), number_field("next_seconds", m.backoff)});
    m.next_start = after + seconds(m.backoff);
    m.backoff = std::min(m.backoff * 2, kBackoffMost);
}

// Takes one accepted record. After an outage the rebase must come before recorder_record, which
// sets the new time base; what the record completed is collected last.
void accepted(Monitor& m, Clock::time_point now) {
    metrics_record(true);
    if (m.lost) {
        const double gone = std::chrono::duration<double>(now - m.lost_since).count();
        // The gap in the unit's own seconds: 12.4 s gone at a rate of 1.0 puts this record 12
        // steps after the last one.
        recorder_rebase(m.rec, std::llround(gone * m.rec.unit_rate));
        emit(m, "link_back", {decimal_field("lost_seconds", gone, 1)});
        m.lost = false;
        m.backoff = kBackoffFirst;
    }
    metrics_link_up(true);
    if (!m.base_timed) {
        m.base_time = now;
        m.base_timed = true;
    }
    m.any_record = true;
    m.last_record = m.up_since = now;
    const AnalyserLive& s = m.live;
    recorder_record(m.rec, s.m.peaklefthi, s.m.peakrighthi, s.recflags, s.rectime, std::time(nullptr));
    // The unit's clock against ours, for the steps an outage takes and for a file's start.
    const double elapsed = std::chrono::duration<double>(now - m.base_time).count();
    // Over a very short span the delay of a single record would distort the ratio. 99 stamped
    // seconds in 100 s give 0.99; the lower bound keeps the rate above zero.
    if (elapsed >= 2.0) m.rec.unit_rate = std::clamp(m.rec.seconds / elapsed, 0.001, 100000.0);
    metrics_file_steps(m.rec.file.used);
    take_completed(m);
    take_finished(m, now);
}

// Called in every round, notified or not, so a hangup is seen without a notification too. Records
// drained together share one arrival time.
void receive(Monitor& m, Clock::time_point now) {
    if (!unit_link_open()) return;
    if (unit_link_hung_up()) {
        link_lost(m, "hangup", now);
        return;
    }
    Drain_Port([&m, now](uint8_t b) {
        if (analyser_byte(m.live, b, m.meter)) accepted(m, now);
        else if (m.live.m.bytenum == kAnCheckPos) metrics_record(false);
    });
}

void signals(Monitor& m, int fd, Clock::time_point now) {
    signalfd_siginfo info;
    // The descriptor does not block, so the read fails once no signal is left and ends the loop.
    while (read(fd, &info, sizeof info) == sizeof info) {
        if (info.ssi_signo == SIGHUP) {
            // With records coming, the file ends with its current step; in an outage it ends at
            // once.
            recorder_new_file(m.rec, unit_link_open() && !m.lost);
            take_finished(m, now);
        } else {
            // SIGTERM or SIGINT, the others in the mask. The round in progress is still finished.
            m.stop = true;
        }
    }
}

// A write cut short by a crash leaves its temporary file (".NAME-...erl.XXXXXX") beside the
// recordings; the recording it was to replace is whole.
void remove_stale_temporaries(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    const std::string prefix = "." + name + "-";
    while (const dirent* e = readdir(d)) {
        const std::string file = e->d_name;
        const size_t erl = file.rfind(".erl.");
        // The 5 characters of ".erl." and exactly 6 after them; the leading dot of the prefix
        // keeps finished recordings out.
        if (file.rfind(prefix, 0) == 0 && erl != std::string::npos && file.size() == erl + 5 + 6)
            unlinkat(dirfd(d), file.c_str(), 0);
    }
    closedir(d);
}

// Makes the folder level by level: "/srv/rec" gives "/srv", then "/srv/rec"; the bare root is
// skipped.
bool make_folder(const std::string& dir) {
    std::string part;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || (dir[i] == '/' && i > 0)) {
            part = dir.substr(0, i);
            // EEXIST also comes for a plain file, which the check at the end turns down.
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st{};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), W_OK) == 0;
}

} // namespace

int run_monitor(const MonitorOptions& o) {
    Monitor m;
    m.o = o;
    while (m.o.out.size() > 1 && m.o.out.back() == '/') m.o.out.pop_back();
    if (!make_folder(m.o.out)) {
        std::fprintf(stderr, "kivmon: cannot write recordings into %s: %s\n", m.o.out.c_str(), std::strerror(errno));
        return 1;
    }
    remove_stale_temporaries(m.o.out, o.name);
    if (!o.events.empty()) {
        m.events = std::fopen(o.events.c_str(), "a");
        if (!m.events) {
            std::fprintf(stderr, "kivmon: cannot write the events to %s: %s\n", o.events.c_str(), std::strerror(errno));
            return 1;
        }
    }
    // The signals come through a descriptor: every thread started from here on blocks them.
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&mask, s);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    // A write to a closed pipe or socket then fails with an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    const int sig_fd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
    std::string error;
    if (sig_fd < 0 || !unit_link_setup(o, &error)) {
        std::fprintf(stderr, "kivmon: %s\n", sig_fd < 0 ? std::strerror(errno) : error.c_str());
        return 1;
    }
    if (!o.metrics.empty() && !metrics_start(o.metrics, o.name, kMonitorVersion, &error)) {
        std::fprintf(stderr, "kivmon: %s\n", error.c_str());
        unit_link_cleanup();
        return 1;
    }
    RecorderConfig config;
    config.name = o.name;
    config.source = o.port;
    config.file_length = o.file_length;
    config.over_max = uint16_t(o.over);
    // lstat counts a dangling symbolic link as taken too.
    config.name_taken = [&m](const std::string& file_name) {
        struct stat st{};
        return lstat(path_of(m, file_name).c_str(), &st) == 0;
    };
    recorder_init(m.rec, config);
    m.meter.OverMax = uint16_t(o.over);
    m.watch_params.silence_level = level_of_db(o.silence_db);
    m.watch_params.silence_steps = o.silence_secs;
    reset_analyser_live();
    start_live(m.live);
    metrics_link_up(false);
    emit(m, "start", {text_field("version", kMonitorVersion), text_field("port", o.port), text_field("out", m.o.out),
                      number_field("file_length", o.file_length)});

    Clock::time_point now = Clock::now();
    m.write_every = seconds(o.write_every);
    m.next_write = now + m.write_every;
    // Due at once, so the first round starts the link.
    m.next_start = now;
    while (!m.stop) {
        now = Clock::now();
        if (!unit_link_open() && now >= m.next_start) {
            try_start(m);
            now = Clock::now();
        }
        // A restarted link is timed from its own start; the last record from before the outage
        // would drop it at once.
        if (unit_link_open() && now - std::max(m.up_since, m.any_record ? m.last_record : m.up_since) >= kRecordsLost)
            link_lost(m, m.any_record ? "no records" : "no records after the start", now);
        if (now >= m.next_write) write_files(m, now);
        Clock::time_point due = std::min(now + kTick, m.next_write);
        if (!unit_link_open()) due = std::min(due, m.next_start);
        else due = std::min(due, m.up_since + kRecordsLost);
        // The cast cuts fractions, so 1 ms is added: with 0.4 ms left, poll waits 1 ms rather than
        // spinning on 0.
        const int wait_ms = int(std::clamp<int64_t>(
            std::chrono::duration_cast<milliseconds>(due - now).count() + 1, 0, 1000));
        pollfd fds[2] = {{sig_fd, POLLIN, 0}, {unit_link_notify_fd(), POLLIN, 0}};
        if (poll(fds, 2, wait_ms) < 0 && errno != EINTR) break;
        now = Clock::now();
        if (fds[0].revents & POLLIN) signals(m, sig_fd, now);
        if (fds[1].revents & POLLIN) unit_link_acknowledge();
        receive(m, now);
    }

    now = Clock::now();
    // Ends the open file, so that take_finished writes it as a finished one.
    recorder_finish(m.rec);
    take_finished(m, now);
    // Steps count from 0, so the last one plus 1 is the total, gaps included; without a record -1
    // gives 0.
    const int64_t steps = m.rec.cur_step + 1;
    emit(m, "stop", {number_field("steps", steps), number_field("unwritten_files", int64_t(m.pending.size()))});
    metrics_stop();
    unit_link_end();
    unit_link_cleanup();
    if (m.events != stdout) std::fclose(m.events);
    return 0;
}
