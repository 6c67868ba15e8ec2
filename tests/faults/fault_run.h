// The main window against kivunit on a pty as COM2, with faults staged on the unit while a function
// runs: the fixture of the fault tests.
#pragma once

#include "tests/link/fresh_link.h"
#include "tests/link/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace faults {

struct FunctionCase {
    const char* name;
    uint16_t command;  // the menu item that selects it
    uint16_t functsel;
    const char* program; // the unit's name of its DSP program
    size_t check_pos;    // the position of a record's check byte after its sync byte
};
extern const FunctionCase kRms, kPeak, kChStatus, kAnalyser, kModifier;

class FaultRun : public linktest::FreshLink {
protected:
    void TearDown() override;
    // kivunit with the options, the main window as the program starts it, and the function
    // selected; returns once a record has been taken in and drawn.
    HWND run(const FunctionCase& f, const std::vector<std::string>& options = {});
    // The main window as the program starts it (settings, idle program, About box), against the
    // unit already started.
    HWND start_program();
    // The function selected from the menu; returns once a record has been taken in and drawn.
    void select(const FunctionCase& f);
    // The main window closed and the program's state fresh again, for the next case of a table.
    void next_case();

    // A command to the unit; returns once the unit has taken it.
    void fault(const std::string& line);
    // The unit's timeline so far (read on from where it was read last).
    const std::vector<linktest::Event>& events();
    // The index of the unit's last answer in its timeline (at whatever rate it went; the end when
    // none).
    size_t last_answer();
    // The bytes the unit has sent from its last answer on, through the n-th "sent" event after it
    // whose "what" begins with `what` (0 when there are not so many yet).
    size_t sent_through(const std::string& what, size_t n);
    // Bytes and number of the "sent" events after the last answer whose "what" begins with `what`.
    size_t sent_of(const std::string& what);
    size_t chunks_of(const std::string& what);
    // The bytes of those events, in order.
    std::vector<uint8_t> bytes_of(const std::string& what);
    // Pumps messages until the program has taken in (read from its port) `bytes` since the port
    // opened; false after timeout_ms.
    bool take_in(size_t bytes, int timeout_ms = 30000);
    // Pumps messages until the n-th chunk of `what` has been sent and taken in.
    bool take_in_chunks(const std::string& what, size_t n, int timeout_ms = 30000);
    // Fires the watchdog timer until cond holds or the link was restarted, pumping messages
    // between ticks, for at most 30 s; then pumps until cond holds, for up to 30 s more.
    void watchdog_until(const std::function<bool()>& cond);
    // Whether anything was drawn on the main window since the last clear_drawn.
    bool drawn() const;
    void clear_drawn() const;
    // Events named ev in the timeline after index `from`.
    size_t count(const char* ev, size_t from = 0);

    HWND hwnd = 0;

private:
    std::vector<linktest::Event> events_;
    std::ifstream timeline_;
    std::string partial_;
};

// Frames in bytes that a record parser with its check byte at check_pos may take: a sync byte
// 0xFF, nibbles (bytes below 16) up to the check byte, and a check byte whose low nibble is that
// of their sum (the check byte included when below 16). Garbage that holds none must give no
// record.
size_t frames_passing_check(const std::vector<uint8_t>& bytes, size_t check_pos);

// Pumps messages, counting the serial reader's wake-ups and the bytes taken in from the moment it
// is made: a reader that spins wakes far more often than for its bytes and its 50 ms tick.
class ReaderWakeups {
public:
    ReaderWakeups();
    // How many wake-ups a reader that waits as it should may have had since: one per byte taken
    // in, one per tick of the time passed, and a margin.
    uint64_t allowed() const;
    uint64_t seen() const;

private:
    uint64_t wakeups_, bytes_;
    double start_s_;
};

} // namespace faults
