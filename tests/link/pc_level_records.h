// Level meter records as the PC's own record parser reads them, for the tests of kivunit's level
// programs.
#pragma once

#include "link/level_record.h"

#include <cstdint>
#include <vector>

namespace linktest {

// One record: peak left, peak right, RMS left, RMS right, overload left, overload right as
// assembled, the status byte, and whether the check byte passed.
struct PcRecord {
    uint16_t word[6] = {};
    uint8_t status = 0;
    bool accepted = false;
};

// Every record that reaches its check byte in a byte stream, accepted or not.
inline std::vector<PcRecord> pc_records(const std::vector<uint8_t>& bytes) {
    std::vector<PcRecord> out;
    LevelRMSState s;
    uint8_t status = 0;
    for (uint8_t b : bytes) {
        const bool accepted = level_rms_byte(s, b, MeterParams{});
        if (s.bytenum == kStatusPos) status = b;
        if (s.bytenum == kCheckPos)
            out.push_back({{s.peaklefthi, s.peakrighthi, s.rmslefthi, s.rmsrighthi, s.Overleft, s.Overright},
                           status,
                           accepted});
    }
    return out;
}

} // namespace linktest
