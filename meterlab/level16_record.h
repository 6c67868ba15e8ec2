// Record parser of meterlab's 16-bit peak level meter: linear peak magnitudes converted to level
// values, a signed hold counter, overload counts and status. Pure; the shared meter state and the
// overload, status and fall steps of the level meters are reused.
//
// Record: the sync byte 255, then 18 bytes of one nibble each, words least significant nibble
// first: 1-4 peak magnitude left, 5-8 peak magnitude right (32768 = full scale), 9-12 overload
// count left, 13-16 overload count right, 17 status code, 18 check byte.
#pragma once

#include "link/level_record.h"

#include <cstdint>

constexpr uint8_t kLevel16StatusPos = 17, kLevel16CheckPos = 18;
constexpr RecordLayout kLevel16Record{kLevel16CheckPos, kMaxPos};
constexpr uint16_t kFullScaleMagnitude = 32768;

// Level value of a peak magnitude: trunc(800 log10(32768 / m) + 0.5) as a 16-bit word, so that
// magnitudes from 32910 on wrap to levels below the scale; 0 is the missing level 10000.
uint16_t magnitude_level(uint16_t m);

// Peak update of one channel with the level v: bar and fall flag, hold with its signed counter,
// which drops the hold to its candidate once it has run below 0, on the (HoldTime + 1)th record
// after the last refresh; the counters are not limited.
void level16_peak_update(uint16_t v, uint16_t& max, uint16_t& fall, uint16_t& hold, int16_t& ct, uint16_t& hold1,
                         uint16_t HoldTime);

// One received byte up to the check, on the shared meter state (its hold counters hold the signed
// counters' two's complement). p.HoldCycles is the hold time. Returns true when the byte completed
// an accepted record; the overload and error display steps are then done. The caller draws, then
// calls peak_fall(s, 2).
bool level16_byte(LevelMeterState& s, uint8_t b, const MeterParams& p);
