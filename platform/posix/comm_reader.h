// The serial driver's reader thread as tests and benchmarks see it: its tick and its wake-ups.
#pragma once

#include <cstdint>

namespace comm {

// The reader wakes at least this often to re-check a pending notification (the program may have
// read part of the queue and left the rest above the threshold); otherwise only for bytes, a new
// threshold or closing.
constexpr int kReaderTickMs = 50;

// How often the reader of the open port id has woken since the port was opened (0 for a closed
// port). A reader that waits as it should wakes about once per tick when nothing happens.
uint64_t reader_wakeups(int id);

// How many bytes from the device have left the receive queue of the open port id since it was
// opened: read by the program, flushed, or lost to a full queue (0 for a closed port). Tests wait
// on it for the program to have taken in what the other side sent.
uint64_t bytes_taken(int id);

// How many of those were lost: to a full receive queue (CE_RXOVER) or beyond what the line can
// carry at its rate (CE_OVERRUN).
uint64_t bytes_lost(int id);

} // namespace comm
