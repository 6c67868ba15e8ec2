// The modifier program of the unit: it reports the channel status at its input in 99-byte records
// and takes the output blocks the PC sends back, checks them and logs them. With the loop on, its
// input follows the last good output block, as if the output were cabled back to the input.
#pragma once

#include "unit/chstatus_program.h"
#include "unit/records.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace unit {

class Timeline;
struct Options;

constexpr int kOutRecord = 49; // two rotated blocks interleaved two bytes at a time, and a sum

// The input record: sync, 24 groups of 4 nibbles (even groups two bytes of subframe 1, odd
// groups two bytes of subframe 2, each byte low nibble first), the status, the check.
std::vector<uint8_t> modifier_record(const uint8_t blocks[2][kCsBytes], uint8_t status);

// An output record taken apart: the two blocks un-rotated (the unit receives each block rotated
// right by one bit) and whether its sum is right.
struct OutputBlocks {
    uint8_t cs[2][kCsBytes];
    bool sum_ok;
};
OutputBlocks split_output_record(const uint8_t record[kOutRecord]);

class ModifierRecords : public RecordGenerator {
public:
    // Reads the options live (the channel status input and the loop switch).
    explicit ModifierRecords(const Options& options) : opt_(options) {}
    std::vector<uint8_t> next_record(double t, const Signal& signal) override;
    void received(const uint8_t* data, size_t n, double t) override;
    // Where each output record is logged; a changed block is also printed to `report`.
    void attach(Timeline* timeline, std::FILE* report) override {
        tl_ = timeline;
        report_ = report;
    }

private:
    void output_record(double t);

    const Options& opt_;
    Timeline* tl_ = nullptr;
    std::FILE* report_ = nullptr;
    bool sending_ = false;           // a record has gone out: what comes now are output records
    std::vector<uint8_t> pending_;   // bytes of the output record being received
    bool have_good_ = false;
    uint8_t good_[2][kCsBytes] = {}; // the last output blocks with a right sum
    bool have_last_ = false;
    uint8_t last_[2][kCsBytes] = {}; // the last output blocks received, for the change report
};

} // namespace unit
