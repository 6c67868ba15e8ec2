// The link over a real pty against kivunit: starts of each program, retries, failures with their
// messages and the demo question, the demo start, closing and the idle program.
#include "base/settings.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "shell/shell.h"
#include "tests/link/fresh_link.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace linktest;

namespace {

const char* const kPortText =
    "Selected COM-Port is not available.\nCheck setup or stop other applications\n using this port!";
const char* const kNoAnswerText = "DSP-Hardware does not respond.\nCheck power supply and RS232-cable!";
constexpr uint16_t kDemoTimer = 7;

int g_notifications = 0;
LRESULT notify_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMNOTIFY && LOWORD(uint32_t(l)) == CN_RECEIVE) {
        ++g_notifications;
        // Drain like a receive operation, so the next records notify again.
        uint8_t b;
        while (comm::read_comm(int16_t(w), &b, 1) != 0) {
        }
        return 0;
    }
    return user::def_window_proc(h, m, w, l);
}

class Link : public FreshLink {
protected:
    void SetUp() override {
        FreshLink::SetUp();
        program.ID_Demo = kDemoTimer;
        g_notifications = 0;
        hwnd = create_window("LinkTest", notify_proc);
    }
    // The events from index from on with ev == name.
    std::vector<Event> events(const char* name, size_t from = 0) {
        std::vector<Event> out;
        auto all = unit->timeline();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i]["ev"] == name) out.push_back(all[i]);
        return out;
    }
    size_t mark() { return unit->timeline().size(); }
    // min_reset_ms, max_reset_ms: see expect_start.
    void start_every_program(double min_reset_ms, double max_reset_ms);
    const std::vector<headless::ShownMessageBox>& boxes() { return headless::message_boxes(); }

    HWND hwnd = 0;
};

// The timeline of one start from `from`: reset, boot, switch to 4800 8N1, answer, in this order.
// min_reset_ms, max_reset_ms: the shortest and the longest pulse the unit may measure; it reads the
// line late on a loaded machine. (The pulse's own length is pinned on the fake clock, in
// line_timing_test.)
void expect_start(const std::vector<Event>& tl, size_t from, const char* program, int baud, const char* zeros,
                  double min_reset_ms, double max_reset_ms) {
    size_t i = from;
    auto next = [&](const char* ev, const std::function<bool(const Event&)>& ok) -> const Event* {
        for (; i < tl.size(); ++i)
            if (tl[i].at("ev") == ev && ok(tl[i])) return &tl[i++];
        return nullptr;
    };
    const Event* reset = next("reset", [](const Event&) { return true; });
    ASSERT_TRUE(reset) << program;
    // The pulse is the 56 ms wait. The unit polls the line every millisecond, but on a loaded
    // machine it may notice the falling edge some milliseconds late and so measure it shorter.
    EXPECT_GE(num(*reset, "ms"), min_reset_ms) << program;
    EXPECT_LE(num(*reset, "ms"), max_reset_ms) << program;
    const Event* boot = next("boot", [](const Event&) { return true; });
    ASSERT_TRUE(boot) << program;
    EXPECT_EQ(boot->at("ok"), "true") << program;
    EXPECT_EQ(boot->at("program"), program);
    EXPECT_EQ(num(*boot, "baud"), baud) << program;
    EXPECT_EQ(num(*boot, "stop"), 2) << program;
    size_t after_boot = i;
    const Event* mode = next("mode", [](const Event& e) { return num(e, "baud") == 4800; });
    ASSERT_TRUE(mode) << program;
    EXPECT_EQ(num(*mode, "stop"), 1) << program;
    EXPECT_EQ(num(*mode, "bits"), 8) << program;
    const Event* answer = next("sent", [](const Event& e) { return e.at("what") == "answer"; });
    ASSERT_TRUE(answer) << program;
    EXPECT_GE(answer->at("hex").size(), 4u) << program; // two bytes at least
    std::string received;
    for (size_t k = after_boot; k < size_t(answer - tl.data()); ++k)
        if (tl[k].at("ev") == "recv") received += tl[k].at("hex");
    EXPECT_EQ(received, zeros) << program;
}

} // namespace

// Starts each function's program in turn on the unit started, as the function switching does.
void Link::start_every_program(double min_reset_ms, double max_reset_ms) {
    struct Case {
        uint16_t functsel;
        const char* baud;
        const char* program;
        const char* zeros; // what the PC sends between the switch to 4800 baud and the answer
        bool records;
    } cases[] = {
        {FUNC_NONE, "19200", "test", "", false},  {FUNC_RMS, "19200", "rms", "", true},
        {FUNC_CHSTATUS, "9600", "chstatus", "", true}, {FUNC_PEAK, "19200", "peak", "", true},
        {FUNC_ANALYSER, "9600", "analyser", "", true}, {FUNC_MODIFIER, "19200", "modifier", "00000000", true},
        {FUNC_FILEVIEWER, "19200", "test", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        program.functsel = c.functsel;
        strcpy(settings.COMBaud, c.baud);
        size_t from = mark();
        g_notifications = 0;
        ASSERT_EQ(StartLink(hwnd, function_link(program.functsel)), 0);
        EXPECT_EQ(serial_link.RS232activ, 1);
        EXPECT_EQ(serial_link.idComDev, 2);
        EXPECT_EQ(program.WatchdogCT, 0);
        ASSERT_TRUE(unit->wait_event([](const Event& e) { return e.at("ev") == "sent"; }, 2000, from));
        expect_start(unit->timeline(), from, c.program, atoi(c.baud), c.zeros, min_reset_ms, max_reset_ms);
        if (c.records) {
            EXPECT_TRUE(headless::pump_until([] { return g_notifications > 0; }, 3000));
        }
        EndComm();
        EXPECT_EQ(serial_link.idComDev, -1);
        EXPECT_EQ(serial_link.RS232activ, 0);
    }
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(program.DemoMode, 0);
}

TEST_F(Link, StartsEveryProgram) {
    start_unit();
    start_every_program(45.0, 150.0);
}

// The same over a network serial port: kivunit as an RFC 2217 server on loopback.
TEST_F(Link, StartsEveryProgramOverTheNetwork) {
    // Over the network the unit times DTR off and on by the arrival of the two commands, and counts
    // 40 ms or more as a reset. DTR comes back on only once the unit has acknowledged it off, so a
    // unit held up on a loaded machine never takes the two together; but it may take the release,
    // and the bytes after it, late: how long it measures the pulse has no bound here.
    start_unit({"--listen", "tcp:0"});
    start_every_program(40.0, INFINITY);
    // The reset pulses arrived as DTR off and on, each a reset.
    int pulses = 0;
    for (const Event& e : events("dtr")) {
        if (e.at("on") != "true") continue;
        ++pulses;
        EXPECT_GE(num(e, "ms"), 40.0);
    }
    EXPECT_GE(pulses, 14); // a start and a close per program
}

// Over the network the driver keeps the server's wire time: bytes written together wait in the
// transmit queue, the wait for it ends at its bound or when a purge empties it, and each byte that
// cxmit sends has left the queue when it returns.
TEST_F(Link, OverTheNetworkEachByteLeavesTheQueueBeforeTheNext) {
    start_unit({"--listen", "tcp:0"});
    serial_link.idComDev = int16_t(comm::open_comm("COM2", 4096, 16));
    ASSERT_EQ(serial_link.idComDev, 2);
    set_port_mode("1200,n,8,2"); // 9.2 ms a byte: 1000 bytes take over nine seconds
    const std::vector<uint8_t> block(1000, 0x55);
    ASSERT_EQ(comm::write_comm(serial_link.idComDev, block.data(), int(block.size())), 1000);
    comm::COMSTAT st;
    comm::get_comm_error(serial_link.idComDev, &st);
    EXPECT_GT(st.cbOutQue, 0);
    EXPECT_EQ(comm::wait_transmit_empty(serial_link.idComDev, 1), 1);
    comm::flush_comm(serial_link.idComDev, 0);
    EXPECT_EQ(comm::wait_transmit_empty(serial_link.idComDev, 0), 0);

    set_download_mode();
    for (int i = 0; i < 40; ++i) {
        cxmit(uint8_t(i));
        comm::get_comm_error(serial_link.idComDev, &st);
        ASSERT_EQ(st.cbOutQue, 0) << "byte " << i;
    }
    EXPECT_EQ(comm::wait_transmit_empty(3, 0), comm::IE_NOPEN); // no such open port
}

TEST_F(Link, SecondTryAnswers) {
    start_unit({"--answer-second-try"});
    program.functsel = FUNC_RMS;
    ASSERT_EQ(StartLink(hwnd, function_link(program.functsel)), 0);
    EXPECT_EQ(serial_link.RS232activ, 1);
    ASSERT_TRUE(unit->wait_event([](const Event& e) { return e.at("ev") == "sent"; }, 2000));
    auto boots = events("boot");
    ASSERT_EQ(boots.size(), 2u); // the first try's download is repeated in full
    EXPECT_EQ(boots[0]["answers"], "false");
    EXPECT_EQ(boots[1]["answers"], "true");
    EXPECT_EQ(num(boots[0], "bytes"), 881);
    EXPECT_EQ(num(boots[1], "bytes"), 881);
    EXPECT_EQ(events("reset").size(), 2u); // each try with its reset
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Link, OneByteIsNoAnswer) {
    start_unit({"--one-byte"});
    program.functsel = FUNC_PEAK;
    headless::answer_message_boxes({IDOK, IDNO});
    EXPECT_EQ(StartLink(hwnd, function_link(program.functsel)), 2);
    EXPECT_EQ(serial_link.idComDev, -1);
    EXPECT_EQ(serial_link.RS232activ, 0);
    EXPECT_EQ(program.DemoMode, 0);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text, kNoAnswerText);
    EXPECT_EQ(boxes()[0].caption, "Error");
    EXPECT_EQ(boxes()[0].flags & MB_ICON_MASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes()[1].caption, "OXA KIV 1");
    EXPECT_EQ(boxes()[1].flags, MB_YESNO | MB_ICONQUESTION);
    ASSERT_FALSE(headless::beeps().empty());
    EXPECT_EQ(headless::beeps()[0], MB_ICONEXCLAMATION);
    // Two tries, then the port is reset and closed and the idle program sent.
    auto boots = events("boot");
    ASSERT_EQ(boots.size(), 3u);
    EXPECT_EQ(boots[0]["program"], "peak");
    EXPECT_EQ(boots[1]["program"], "peak");
    EXPECT_EQ(boots[2]["program"], "idle");
    EXPECT_EQ(events("reset").size(), 4u);
    EXPECT_EQ(headless::timer_period(hwnd, kDemoTimer), 0);
}

TEST_F(Link, AnAnswerLongAfterTheDeadlineIsNone) {
    // The exact deadline is tested in simulated time; here the option reaches the running unit.
    start_unit({"--answer-delay", "1000"});
    program.functsel = FUNC_RMS;
    headless::answer_message_boxes({IDOK, IDNO});
    EXPECT_EQ(StartLink(hwnd, function_link(program.functsel)), 2);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text, kNoAnswerText);
    EXPECT_EQ(events("boot").size(), 3u);
    EXPECT_TRUE(events("sent").empty()); // each try's reset came before the answer was due
}

TEST_F(Link, APortInUseOffersTheDemo) {
    PtyPair pty;
    win.map_port(2, pty.slave());
    PortHolder other(pty.slave());
    ASSERT_TRUE(other.holding());
    struct Case {
        int answer;
        int16_t result;
        uint16_t demo;
        uint16_t timer;
    } cases[] = {{IDNO, 1, 0, 0}, {IDYES, 0, 1, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        headless::reset();
        hwnd = create_window("LinkTest", notify_proc);
        headless::answer_message_boxes({IDOK, c.answer});
        program.DemoMode = 0;
        program.functsel = FUNC_ANALYSER;
        EXPECT_EQ(StartLink(hwnd, function_link(program.functsel)), c.result);
        EXPECT_EQ(serial_link.idComDev, -1);
        EXPECT_EQ(serial_link.RS232activ, 0);
        EXPECT_EQ(program.DemoMode, c.demo);
        EXPECT_EQ(headless::timer_period(hwnd, kDemoTimer), c.timer);
        ASSERT_EQ(boxes().size(), 2u);
        // The warning, and what failed on a line of its own: the device, held by another program.
        EXPECT_EQ(boxes()[0].text, std::string(kPortText) + "\n" + pty.slave() + " (by " + win.path() +
                                       "/ports/COM2): open failed: busy: another program holds its lock");
        EXPECT_EQ(boxes()[0].caption, "Error");
        EXPECT_EQ(boxes()[0].flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(boxes()[1].caption, "OXA KIV 1");
        EXPECT_EQ(boxes()[1].flags, MB_YESNO | MB_ICONQUESTION);
        EXPECT_NE(boxes()[1].text.find("demo mode"), std::string::npos);
        EXPECT_EQ(headless::beeps(), std::vector<uint16_t>{MB_ICONEXCLAMATION});
    }
}

TEST_F(Link, DemoModeStartsWithoutThePort) {
    PtyPair pty;
    win.map_port(2, pty.slave());
    PortHolder other(pty.slave()); // opening it would fail with a message
    headless::use_fake_clock(1000);
    program.DemoMode = 1;
    program.functsel = FUNC_RMS;
    EXPECT_EQ(StartLink(hwnd, function_link(program.functsel)), 0);
    EXPECT_EQ(kernel::get_tick_count(), 3000u); // 2 s
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(serial_link.idComDev, -1);
    EXPECT_EQ(headless::timer_period(hwnd, kDemoTimer), 50);
}

TEST_F(Link, ClosedLinkAndMissingPortAreQuiet) {
    headless::use_fake_clock(500);
    EndComm(); // nothing open: no reset, no wait
    EXPECT_EQ(kernel::get_tick_count(), 500u);
    EXPECT_EQ(serial_link.idComDev, -1);

    win.map_port(2, win.path() + "/no-such-device");
    BootIdle();
    EXPECT_EQ(serial_link.idComDev, -1);
    PtyPair pty;
    win.map_port(2, pty.slave());
    PortHolder other(pty.slave());
    BootIdle();
    EXPECT_EQ(serial_link.idComDev, -1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(headless::beeps().empty());
    EXPECT_EQ(kernel::get_tick_count(), 500u);
}

TEST_F(Link, BootIdleSendsTheIdleProgram) {
    start_unit();
    BootIdle();
    EXPECT_EQ(serial_link.idComDev, -1);
    ASSERT_TRUE(unit->wait_event([](const Event& e) { return e.at("ev") == "boot"; }, 2000));
    auto boots = events("boot");
    EXPECT_EQ(boots[0]["program"], "idle");
    EXPECT_EQ(boots[0]["answers"], "false");
    EXPECT_EQ(num(boots[0], "baud"), 19200);
    kernel::wait_ticks(kernel::get_tick_count(), 100);
    EXPECT_TRUE(events("sent").empty());
}

namespace {

// A TCP port on loopback that accepts connections (the kernel's backlog does) and never says a word.
class MuteServer {
public:
    MuteServer() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && listen(fd_, 4) == 0)
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~MuteServer() { close(fd_); }
    std::string url() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }
    // Closes the listening socket: the port then refuses connections.
    void refuse() {
        close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace

// A server that accepts and never negotiates, and one that refuses: the port is not available,
// after at most the bound on opening, and the demo question follows.
TEST_F(Link, AMuteOrRefusingServerIsAPortNotAvailable) {
    MuteServer server;
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "mute");
        if (refuse) server.refuse();
        win.map_port_file(2, server.url());
        headless::reset();
        hwnd = create_window("LinkTest", notify_proc);
        headless::answer_message_boxes({IDOK, IDNO});
        program.functsel = FUNC_RMS;
        EXPECT_EQ(StartLink(hwnd, function_link(program.functsel)), 1);
        EXPECT_EQ(serial_link.idComDev, -1);
        ASSERT_EQ(boxes().size(), 2u);
        // The warning, then on a line of its own what failed: the server named and what it did.
        const std::string& text = boxes()[0].text;
        EXPECT_EQ(text.rfind(std::string(kPortText) + "\n" + server.url() + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(refuse ? "Connection refused" : "RFC 2217 negotiation"), std::string::npos) << text;
        EXPECT_NE(boxes()[1].text.find("demo mode"), std::string::npos);
    }
}

// The server goes away in the middle of the records: the port reports the failure once, reads
// give nothing, and the link closes normally.
TEST_F(Link, AServerThatGoesAwayMidRecordLeavesAClosedPort) {
    start_unit({"--listen", "tcp:0"});
    program.functsel = FUNC_RMS;
    ASSERT_EQ(StartLink(hwnd, function_link(program.functsel)), 0);
    ASSERT_EQ(serial_link.RS232activ, 1);
    ASSERT_TRUE(headless::pump_until([] { return g_notifications > 0; }, 3000));
    unit.reset(); // kivunit ends: its connection closes, part of a record may be on the way
    EXPECT_TRUE(wait_for(
        [] {
            uint8_t b[64];
            while (comm::read_comm(serial_link.idComDev, b, sizeof b) > 0) {
            }
            return (comm::get_comm_error(serial_link.idComDev, nullptr) & comm::CE_IOE) != 0;
        },
        3000));
    uint8_t b;
    EXPECT_EQ(comm::read_comm(serial_link.idComDev, &b, 1), 0);
    EXPECT_EQ(comm::get_comm_error(serial_link.idComDev, nullptr), 0); // reported once
    // A notification the reader posted for the last bytes, before it met the end, may still wait
    // in the queue: it is delivered first. After that nothing more may come.
    headless::pump_until([] { return false; }, 50);
    const int before = g_notifications;
    headless::pump_until([] { return false; }, 200);
    EXPECT_EQ(g_notifications, before);
    EndComm();
    EXPECT_EQ(serial_link.idComDev, -1);
}
