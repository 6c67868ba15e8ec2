// What the unit's DSP programs send: the signal they measure, the record generator of each
// function program and the recognition of a booted program.
#pragma once

#include "meterlab/level16_program.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace unit {

// The signal at the unit's input, as the function programs measure it.
struct Signal {
    double level_db = -20.0; // dBFS, both channels
    double freq_hz = 1000.0;
    bool lock = true;        // the receiver is locked to the input
    uint8_t status = 0;      // status code of the receiver; 0 and 4 mean no error
};

// One function program's record stream. The unit asks for the next record whenever its line is
// free, so records follow each other at the pace of 4800 baud unless a generator holds back.
class RecordGenerator {
public:
    virtual ~RecordGenerator() = default;
    // The bytes of the next record, given the seconds since the boot and the signal; empty when the
    // program has nothing to send yet (it is asked again about a millisecond later).
    virtual std::vector<uint8_t> next_record(double t, const Signal& signal) = 0;
    // Bytes the PC sent while the program runs (the modifier's output blocks), at the timeline's
    // time t (seconds since kivunit started), for the events they give.
    virtual void received(const uint8_t* data, size_t n, double t) {
        (void)data, (void)n, (void)t;
    }
    // Where a program logs what it receives, and where it reports changes for the user (either
    // may be null).
    virtual void attach(class Timeline* timeline, std::FILE* report) { (void)timeline, (void)report; }
};

// Programs the unit knows: the numbers of our DSP programs, and meterlab's program, which
// meterlab reads from its DSK file.
constexpr uint16_t kMeterlabProgram = dsp::kLevel16;

// The program in booted words, 0 when the unit does not know it.
uint16_t recognise(const std::vector<uint16_t>& words);
std::string program_name(uint16_t program);
// The length in words of a program the unit knows (0 for an unknown one): a boot of fewer words
// holds only a part of it, which the unit would not run.
size_t program_length(uint16_t program);
// Whether the program answers the PC after its boot (every program but the idle one).
bool answers(uint16_t program);
// Whether the PC sends four bytes 0x00 before the program answers (the modifier).
bool waits_for_zero_bytes(uint16_t program);

// A record: the sync byte 255, the nibbles (each below 16), then a check byte of 16 plus the low
// nibble of their sum, which the PC accepts whatever the sum.
std::vector<uint8_t> nibble_record(const std::vector<uint8_t>& nibbles);
// A 16-bit value as four nibbles, least significant first, appended to out.
void put_word(std::vector<uint8_t>& out, uint16_t value);

} // namespace unit
