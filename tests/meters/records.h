// Level meter records as the unit sends them, for the tests.
#pragma once

#include "link/level_record.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Words in record order: peak left, peak right, RMS left, RMS right (unused by the peak meter),
// overload left, overload right.
struct Words {
    uint16_t peakleft = 0, peakright = 0, rmsleft = 0, rmsright = 0, overleft = 0, overright = 0;
};

// Sync, 24 nibble bytes, status, and a check byte of 16 plus the low nibble of the sum (not
// summed itself).
inline std::vector<uint8_t> record(const Words& w, uint8_t status = 0) {
    std::vector<uint8_t> r{kSync};
    for (uint16_t v : {w.peakleft, w.peakright, w.rmsleft, w.rmsright, w.overleft, w.overright})
        for (int n = 0; n < 4; ++n)
            r.push_back(uint8_t((v >> (4 * n)) & 15));
    r.push_back(status);
    unsigned sum = 0;
    for (size_t i = 1; i < r.size(); ++i)
        if (r[i] < 16) sum += r[i];
    r.push_back(uint8_t(16 + (sum & 15)));
    return r;
}
