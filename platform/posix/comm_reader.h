// The serial driver's reader thread as tests and benchmarks see it: its tick and its wake-ups.
#pragma once

#include <cstdint>

namespace comm {

// While a notification is wanted the reader wakes for the bytes that reach its threshold, for a
// read of the program that leaves the threshold's worth in the queue, a new threshold or closing;
// this often only to retry a notification that could not be delivered, and on a port without one.
constexpr int kReaderTickMs = 50;

// How often the reader of the open port id has woken since the port was opened (0 for a closed
// port). A reader that waits as it should wakes at most once per tick when nothing happens.
uint64_t reader_wakeups(int id);

// How many bytes from the device have left the receive queue of the open port id since it was
// opened: read by the program, flushed, or lost to a full queue (0 for a closed port). Tests wait
// on it for the program to have taken in what the other side sent.
uint64_t bytes_taken(int id);

// How many of those were lost: to a full receive queue (CE_RXOVER) or beyond what the line can
// carry at its rate (CE_OVERRUN).
uint64_t bytes_lost(int id);

} // namespace comm
