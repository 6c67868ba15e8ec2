// The serial driver against ports that send without pause: the program's calls go on answering,
// the receive queue takes no more than the line carries and reports the rest as an overrun, and
// the negotiation of a network port that floods is answered without holding anything up.
#include "platform/comm.h"
#include "platform/posix/comm_reader.h"
#include "tests/link/flood_sources.h"
#include "tests/link/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace linktest;

namespace {

std::unique_ptr<FloodServer> g_server;
std::unique_ptr<FloodingPty> g_pty;

// Maps COM3 to a fresh server of the kind; false when it cannot listen.
bool map_server(TempWindir& win, Flood kind) {
    g_server = std::make_unique<FloodServer>(kind);
    if (!g_server->listening()) return false;
    win.map_port_file(3, g_server->url());
    return true;
}

uint64_t flooded() { return g_server ? g_server->sent() : g_pty->sent(); }

} // namespace

TEST(DriverFlood, APortThatSendsWithoutPauseLeavesTheProgramFree) {
    struct Case {
        const char* what;
        bool data; // it floods data, not only negotiations
        int kind;  // 0 random bytes from a server, 1 negotiations from a server, 2 random bytes from a pty
    } cases[] = {{"random bytes from a server", true, 0},
                 {"negotiations from a server", false, 1},
                 {"random bytes from a pty", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempWindir win;
        if (c.kind == 2) {
            g_pty = std::make_unique<FloodingPty>();
            win.map_port(3, g_pty->slave());
        } else {
            ASSERT_TRUE(map_server(win, c.kind == 0 ? Flood::RandomBytes : Flood::Negotiations));
        }
        const int id = comm::open_comm("COM3", 4096, 16);
        ASSERT_EQ(id, 3);
        comm::DCB dcb;
        ASSERT_EQ(comm::build_comm_dcb("COM3:4800,n,8,1", &dcb), 0);
        ASSERT_EQ(comm::set_comm_state(&dcb), 0);
        const uint64_t from = flooded();
        ASSERT_TRUE(wait_for([&] { return flooded() - from > (1u << 20); }, 60000)) << "the flood did not flow";

        // The program's calls answer while the flood goes on: a receive operation's drain ends,
        // having taken about what the queue holds.
        int errors = 0;
        long drained = 0;
        uint8_t buf[256];
        for (int n; (n = comm::read_comm(id, buf, sizeof buf)) != 0 && drained < (1 << 20);) {
            drained += std::abs(n);
            if (n < 0) errors |= comm::get_comm_error(id, nullptr);
        }
        EXPECT_LT(drained, 1 << 20) << "the drain does not end";
        errors |= comm::get_comm_error(id, nullptr);
        if (c.data) {
            EXPECT_GT(drained, 0);
            EXPECT_TRUE(errors & comm::CE_OVERRUN) << errors;
            EXPECT_GT(comm::bytes_lost(id), 0u);
        } else {
            EXPECT_EQ(drained, 0);
        }
        EXPECT_EQ(comm::write_comm(id, "x", 1), 1);
        EXPECT_EQ(comm::escape_comm_function(id, comm::CLRDTR), 0);
        EXPECT_EQ(comm::flush_comm(id, 1), 0);
        EXPECT_EQ(comm::close_comm(id), 0);
        g_server.reset();
        g_pty.reset();
    }
}
