// What every record of the unit shares beyond its check nibble: after the sync byte 0xFF each
// byte up to the check byte carries one nibble, so it is below 16.
#pragma once

#include <cstdint>

// A byte of 16 or more at a data position (after the sync byte, before the check byte at
// check_pos) never comes from the unit: the record is garbled (noise, or a unit sending at another
// rate than the line's) and is refused even when its check nibble happens to match, which one
// garbled frame in 16 does.
inline void note_stray(bool& stray, int pos, int check_pos, uint8_t b) {
    if (pos >= 1 && pos < check_pos && b >= 0x10) stray = true;
}
