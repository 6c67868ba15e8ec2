// The fault tests' fixture: the program's main window, kivunit's timeline read as it grows, and
// waits on what the program has taken in.
#include "tests/faults/fault_run.h"

#include "analyser/analyser_record.h"
#include "base/program.h"
#include "chstatus/chmodify_record.h"
#include "chstatus/chstatus_record.h"
#include "link/level_record.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/posix/comm_reader.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "shell/shell.h"

#include <chrono>

namespace faults {

// Runs the program's main window against the unit process, has the unit disturb the traffic, and
// waits on observed progress instead of fixed delays. run() starts the unit, then the program, and
// selects a function; fault() then sends the unit a command. Progress comes from two sources: the
// unit's timeline, collected in events_, and the count of bytes the program's port reader has
// taken. The byte and chunk queries start at the unit's last answer, and take_in_chunks() compares
// the two sources.
const FunctionCase kRms{"RMS level meter", IDM_RMS, FUNC_RMS, "rms", kCheckPos};
const FunctionCase kPeak{"peak level meter", IDM_PEAK, FUNC_PEAK, "peak", kCheckPos};
const FunctionCase kChStatus{"channel status", IDM_CHSTATUS, FUNC_CHSTATUS, "chstatus", CHREC_LENGTH - 1};
const FunctionCase kAnalyser{"analyser", IDM_ANALYSER, FUNC_ANALYSER, "analyser", kAnCheckPos};
const FunctionCase kModifier{"channel status modifier", IDM_MODIFIER, FUNC_MODIFIER, "modifier", CMREC_LENGTH - 1};

namespace {

// The steady clock does not jump when the system time is set; only differences between two calls
// mean anything.
double now_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool begins(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

// next_case() calls this by hand and the test framework calls it again at the end, so the handle
// is zeroed to keep a destroyed window from being destroyed twice.
void FaultRun::TearDown() {
    if (program.hKIVWnd) user::destroy_window(program.hKIVWnd);
    program.hKIVWnd = 0;
    FreshLink::TearDown();
}

// Everything read from the old timeline has to go with the old unit. The stream is replaced by one
// that is not open, which makes events() open the file afresh; a leftover in partial_ would be
// glued to the first new line.
void FaultRun::next_case() {
    TearDown();
    unit.reset();
    events_.clear();
    timeline_ = std::ifstream();
    partial_.clear();
    SetUp();
}

HWND FaultRun::run(const FunctionCase& f, const std::vector<std::string>& options) {
    start_unit(options);
    start_program();
    select(f);
    return hwnd;
}

HWND FaultRun::start_program() {
    EXPECT_EQ(InitApplication(1), 1);
    EXPECT_EQ(InitInstance(1, SW_SHOWNORMAL), 1);
    headless::pump();
    return hwnd = program.hKIVWnd;
}

void FaultRun::select(const FunctionCase& f) {
    headless::command(hwnd, f.command);
    EXPECT_EQ(program.functsel, f.functsel);
    EXPECT_EQ(serial_link.RS232activ, 1);
    // drawn() is true for anything drawn earlier, so the list is emptied after the command and
    // only later drawing ends the wait.
    clear_drawn();
    EXPECT_TRUE(headless::pump_until([this] { return drawn(); }, 30000)) << "no record drawn";
}

void FaultRun::fault(const std::string& line) {
    // The search starts behind the events already there, so the same command sent earlier in the
    // test is not taken for this one.
    const size_t from = events().size();
    unit->command(line);
    EXPECT_TRUE(headless::pump_until(
        [&] {
            const auto& e = events();
            for (size_t i = from; i < e.size(); ++i)
                if (e[i].at("ev") == "command" && e[i].at("line") == line) return true;
            return false;
        },
        30000))
        << "the unit did not take " << line;
}

// Takes in whatever the unit has added since the last call. The result refers to events_ itself,
// so it stays usable when a nested call such as last_answer() appends, but a reference to a single
// event may not survive that.
const std::vector<linktest::Event>& FaultRun::events() {
    if (!timeline_.is_open()) timeline_.open(win.path() + "/unit.jsonl");
    std::string chunk;
    char buf[8192];
    // The previous call ended at the end of the file, and with that state still set no read would
    // see what was added since.
    timeline_.clear();
    while (timeline_.read(buf, sizeof buf) || timeline_.gcount() > 0) partial_.append(buf, size_t(timeline_.gcount()));
    size_t nl;
    // Only whole lines are parsed; the rest stays in partial_ until its newline arrives with a
    // later call.
    while ((nl = partial_.find('\n')) != std::string::npos) {
        const std::string line = partial_.substr(0, nl);
        partial_.erase(0, nl + 1);
        if (!line.empty() && line.back() == '}') events_.push_back(linktest::parse_event(line));
    }
    return events_;
}

// Adds up the bytes of every sent chunk since the last answer, whatever its kind, up to the nth
// whose label begins with what. With an answer of 4 bytes and records of 10, the second record
// gives 24. The result is 0 until that chunk is in the timeline.
size_t FaultRun::sent_through(const std::string& what, size_t n) {
    const auto& e = events();
    size_t bytes = 0, seen = 0;
    for (size_t i = last_answer(); i < e.size(); ++i) {
        if (e[i].at("ev") != "sent") continue;
        bytes += e[i].at("hex").size() / 2;
        if (begins(e[i].at("what"), what) && ++seen == n) return bytes;
    }
    return 0;
}

// Without an answer the result is the size of the list, so the loops that start here do nothing.
size_t FaultRun::last_answer() {
    const auto& e = events();
    for (size_t i = e.size(); i-- > 0;)
        // At a wrong rate the answer may give the receiver nothing: then only its rate event is there.
        if ((e[i].at("ev") == "sent" || e[i].at("ev") == "rate") && begins(e[i].at("what"), "answer")) return i;
    return e.size();
}

size_t FaultRun::sent_of(const std::string& what) {
    const auto& e = events();
    size_t bytes = 0;
    for (size_t i = last_answer(); i < e.size(); ++i)
        if (e[i].at("ev") == "sent" && begins(e[i].at("what"), what)) bytes += e[i].at("hex").size() / 2;
    return bytes;
}

size_t FaultRun::chunks_of(const std::string& what) {
    const auto& e = events();
    size_t n = 0;
    for (size_t i = last_answer(); i < e.size(); ++i) n += e[i].at("ev") == "sent" && begins(e[i].at("what"), what);
    return n;
}

std::vector<uint8_t> FaultRun::bytes_of(const std::string& what) {
    const auto& e = events();
    std::vector<uint8_t> bytes;
    for (size_t i = last_answer(); i < e.size(); ++i) {
        if (e[i].at("ev") != "sent" || !begins(e[i].at("what"), what)) continue;
        const std::string& hex = e[i].at("hex");
        // Two hex digits make one byte; an odd digit at the end is left out.
        for (size_t k = 0; k + 1 < hex.size(); k += 2) bytes.push_back(uint8_t(std::stoi(hex.substr(k, 2), nullptr, 16)));
    }
    return bytes;
}

// Tries each 0xFF as the start of a frame. The bytes before the check position must be below 16,
// and only the low four bits of sum and check byte are compared. With check_pos 3, the bytes FF 05
// 0C 11 pass: 5 + 12 = 17 and 0x11 both leave 1. A frame cut off at the end is not counted.
size_t frames_passing_check(const std::vector<uint8_t>& bytes, size_t check_pos) {
    size_t frames = 0;
    for (size_t i = 0; i + check_pos < bytes.size(); ++i) {
        if (bytes[i] != 0xFF) continue;
        unsigned sum = 0;
        bool whole = true;
        for (size_t k = 1; k <= check_pos && whole; ++k) {
            whole = bytes[i + k] < 16 || k == check_pos;
            if (bytes[i + k] < 16) sum += bytes[i + k];
        }
        frames += whole && (bytes[i + check_pos] & 15) == (sum & 15);
    }
    return frames;
}

bool FaultRun::take_in(size_t bytes, int timeout_ms) {
    return headless::pump_until([bytes] { return comm::bytes_taken(serial_link.idComDev) >= bytes; }, timeout_ms);
}

bool FaultRun::take_in_chunks(const std::string& what, size_t n, int timeout_ms) {
    return headless::pump_until(
        [&] {
            // Zero means the chunk has not been logged yet; without the test for it, any count of
            // bytes taken would end the wait at once.
            const size_t bytes = sent_through(what, n);
            return bytes > 0 && comm::bytes_taken(serial_link.idComDev) >= bytes;
        },
        timeout_ms);
}

void FaultRun::watchdog_until(const std::function<bool()>& cond) {
    // A record still on its way when the fault began feeds the watchdog and starts its count
    // again, so tick until the tick that restarts the link (the one that finds the count at its
    // limit), for at most 30 s.
    const double end = now_s() + 30;
    bool restarted = false;
    while (!cond() && !restarted && now_s() < end) {
        // Read before the timer fires, because that tick acts on the count and may start it again.
        restarted = program.WatchdogCT >= kWatchdogLimit;
        headless::fire_timer(hwnd, program.ID_Watchdog);
        headless::pump();
    }
    // The ticks take no time, but what the restart sent reaches the unit's timeline only once the
    // unit has taken it in, which on a busy machine can be well after the restart.
    if (!cond()) headless::pump_until(cond, 30000);
}

bool FaultRun::drawn() const { return !headless::draw_ops(program.hKIVWnd).empty(); }
void FaultRun::clear_drawn() const { headless::clear_draw_ops(program.hKIVWnd); }

// Passing an earlier events().size() as from counts only what happened after that point.
size_t FaultRun::count(const char* ev, size_t from) {
    const auto& e = events();
    size_t n = 0;
    for (size_t i = from; i < e.size(); ++i) n += e[i].at("ev") == ev;
    return n;
}

// Notes the reader's counts and the time at the start, so that seen() and allowed() cover only the
// span since then. Both ask the port open at the moment of the call, so the link should stay open
// in between.
ReaderWakeups::ReaderWakeups()
    : wakeups_(comm::reader_wakeups(serial_link.idComDev)), bytes_(comm::bytes_taken(serial_link.idComDev)), start_s_(now_s()) {}

uint64_t ReaderWakeups::seen() const { return comm::reader_wakeups(serial_link.idComDev) - wakeups_; }

// Allows one wakeup for each byte taken, two for each reader tick that has passed, and 50 to
// spare: 100 bytes over ten ticks allow 100 + 20 + 50 = 170.
uint64_t ReaderWakeups::allowed() const {
    const double ticks = (now_s() - start_s_) * 1000.0 / comm::kReaderTickMs;
    return (comm::bytes_taken(serial_link.idComDev) - bytes_) + uint64_t(2 * ticks) + 50;
}

} // namespace faults
