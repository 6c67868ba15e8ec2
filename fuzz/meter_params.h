// The meter settings a record target takes from the first two bytes of its input.
#pragma once

#include "link/level_record.h"

#include <cstdint>

namespace fuzz {

inline MeterParams meter_params(const uint8_t* data) {
    MeterParams p;
    p.OverMax = data[0] & 0x0F;
    p.IgnErr = data[0] >> 7;
    p.HoldCycles = data[1];
    return p;
}

} // namespace fuzz
