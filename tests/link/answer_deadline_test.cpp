// The answer check's 59 ms against a unit that answers late, in simulated time: kivunit's own unit
// serves a pty of this test and runs on the program's clock, one step per millisecond the program
// waits, so the outcome does not depend on how loaded the machine is.
#include "link/link.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "shell/functions.h"
#include "shell/link_start.h"
#include "shell/shell.h"
#include "tests/link/fresh_link.h"
#include "unit/pty.h"
#include "unit/unit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

using namespace linktest;

namespace {

// The unit on the program's clock: each millisecond the program waits, the unit looks at the line,
// takes what the program sent and sends what is due, and the test waits (in real time) until the
// driver's reader has put those bytes into the receive queue.
struct SimulatedUnit {
    unit::Options opt;
    unit::Timeline tl;
    std::unique_ptr<unit::Unit> u;
    unit::Pty pty;
    uint32_t now_ms = 1000;
    bool lost = false; // bytes sent that never reached the receive queue

    bool open(const std::string& timeline) {
        std::string error;
        if (!pty.open(error) || !tl.open(timeline)) return false;
        u = std::make_unique<unit::Unit>(opt, tl);
        return true;
    }
    void step() {
        const double t = now_ms / 1000.0;
        u->line(pty.line(), t);
        uint8_t buf[4096];
        // Until the queue is empty: a packet that only reports a change of the line gives 0.
        for (ssize_t n; (n = pty.read(buf, sizeof buf)) >= 0;)
            if (n > 0) u->received(buf, size_t(n), t);
        const std::vector<uint8_t> out = u->tick(t);
        if (out.empty() || serial_link.idComDev < 0) return;
        comm::COMSTAT before;
        comm::get_comm_error(serial_link.idComDev, &before);
        pty.write(out.data(), out.size());
        const size_t want = std::min<size_t>(before.cbInQue + out.size(), 4096);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            comm::COMSTAT st;
            comm::get_comm_error(serial_link.idComDev, &st);
            if (st.cbInQue >= want) return;
            if (std::chrono::steady_clock::now() > give_up) {
                lost = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
};

SimulatedUnit* g_unit = nullptr;
uint32_t unit_clock() {
    return g_unit->now_ms;
}
void unit_sleep(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i) {
        ++g_unit->now_ms;
        g_unit->step();
    }
}

class AnswerDeadline : public FreshLink {
  protected:
    void TearDown() override {
        FreshLink::TearDown();
        kernel::set_tick_source(nullptr, nullptr);
        g_unit = nullptr;
    }
    // Starts the peak meter's program against a unit answering ms after the switch to 4800 baud.
    int16_t start(double ms) {
        sim = std::make_unique<SimulatedUnit>();
        sim->opt.answer_delay_ms = ms;
        EXPECT_TRUE(sim->open(win.path() + "/unit.jsonl"));
        win.map_port(2, sim->pty.slave_path());
        g_unit = sim.get();
        kernel::set_tick_source(unit_clock, unit_sleep);
        program.functsel = FUNC_PEAK;
        hwnd = create_window("DeadlineTest", user::def_window_proc);
        return StartLink(hwnd, function_link(program.functsel));
    }
    // The boots of the unit's timeline: the program's name of each.
    std::vector<std::string> boots() {
        std::vector<std::string> out;
        std::ifstream in(win.path() + "/unit.jsonl");
        for (std::string line; std::getline(in, line);) {
            Event e = parse_event(line);
            if (e["ev"] == "boot") out.push_back(e["program"]);
        }
        return out;
    }

    std::unique_ptr<SimulatedUnit> sim;
    HWND hwnd = 0;
};

} // namespace

TEST_F(AnswerDeadline, AnAnswerAfter55msIsTaken) {
    ASSERT_EQ(start(55.0), 0);
    EXPECT_EQ(serial_link.RS232activ, 1);
    EXPECT_TRUE(headless::message_boxes().empty());
    EXPECT_EQ(boots(), std::vector<std::string>{"peak"}); // on the first try
    EXPECT_FALSE(sim->lost);
}

TEST_F(AnswerDeadline, AnAnswerAfter65msIsRefused) {
    headless::answer_message_boxes({IDOK, IDNO});
    EXPECT_EQ(start(65.0), 2);
    EXPECT_EQ(serial_link.RS232activ, 0);
    ASSERT_EQ(headless::message_boxes().size(), 2u);
    EXPECT_EQ(headless::message_boxes()[0].text,
              "DSP-Hardware does not respond.\nCheck power supply and RS232-cable!");
    // Both tries waited in vain; then the idle program.
    EXPECT_EQ(boots(), (std::vector<std::string>{"peak", "peak", "idle"}));
    EXPECT_FALSE(sim->lost);
}
