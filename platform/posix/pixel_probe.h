// The record-to-pixels probe, off unless KIV_PIXEL_PROBE is set (to a file for its samples; empty:
// standard error): when the serial driver read bytes, when the program took them, when a drawing
// context on a window was released and when its pixels reached the window's image. At exit the
// samples go out as lines, one per sample (bench/whole_program pairs them with kivunit's
// timeline). Off, every hook costs one test of `on`.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixel_probe {

extern const bool on;

// Both counts are offsets in the stream of bytes the driver has put into a receive queue.
void note_received(const uint8_t* data, size_t n); // read from the line (under the port's lock)
void note_taken(size_t left_in_queue);             // the program took bytes; this many are left
// A drawing context released over `pixels` pixels of a window: its number for note_shown.
long note_drawn(long long pixels);
void note_shown(long drawn); // every pixel of that drawing is in the window's image

inline void received(const uint8_t* data, size_t n) {
    if (on) note_received(data, n);
}
inline void taken(size_t left_in_queue) {
    if (on) note_taken(left_in_queue);
}
// With the probe on the program takes one byte per read, so that each drawing is known by the byte
// whose parsing made it (a record's drawings follow the take of its last byte).
inline size_t take_limit(size_t n) { return on && n > 1 ? 1 : n; }

} // namespace pixel_probe
