// Record parser and level state of the RMS and peak level meters: word assembly, running sum
// and check byte, peak bar fall and hold, RMS conversion, overload hold and status debounce.
// Pure state machines over the state structs below; the meters draw after accepted records.
#pragma once

#include "link/record_framing.h"

#include <cstdint>

// Level of a missing value: empty bar, no marker, "UFL".
constexpr uint16_t kNoLevel = 10000;

// State of one peak meter pair (left, right), as kept by each meter function and its demo; the
// record's frame (bytenum saturates at 30).
struct LevelMeterState : RecordFrame {
    uint16_t peaklefthi = 0, peakrighthi = 0, Overleft = 0, Overright = 0; // words being assembled
    uint16_t peakleftmax = 0, peakrightmax = 0;                            // level shown by the peak bars
    uint16_t peakleftfall = 1, peakrightfall = 1;                          // the peak bar is falling
    // The holds start at "no signal", not at 0 dB: the first records set them, and a fresh meter
    // shows no full-scale peak that never happened.
    uint16_t peaklefthold = kNoLevel, peakrighthold = kNoLevel;   // peak-hold marker and value text
    uint16_t peakleftct = 0, peakrightct = 0;                     // hold counters, in records
    uint16_t peaklefthold1 = kNoLevel, peakrighthold1 = kNoLevel; // loudest since the hold's middle
    uint16_t overlefthold = 0, overrighthold = 0; // "OVR" shown while non-zero, in records
    uint8_t Error = 0;                            // status code shown
    uint8_t ErCt = 0;                             // status hysteresis, 0..10
};

// The RMS meter adds the two RMS words and levels.
struct LevelRMSState : LevelMeterState {
    uint16_t rmslefthi = 0, rmsrighthi = 0; // words being assembled
    uint16_t rmsleft = 0, rmsright = 0;     // level shown by the RMS bars and texts
};

// The settings the meters read: OverMax, HoldCycles, IgnErr.
struct MeterParams {
    uint16_t OverMax = 2;
    uint16_t HoldCycles = 40;
    uint16_t IgnErr = 0;
};
MeterParams current_meter_params();

// Reset value of the hold candidate.
constexpr uint16_t kHoldCandidateReset = 8000;
// Record layout: the sync byte, then 26 bytes; the last is the check byte.
constexpr uint8_t kSync = kRecordSync;
constexpr uint8_t kStatusPos = 25, kCheckPos = 26, kMaxPos = 30;
constexpr RecordLayout kLevelRecord{kCheckPos, kMaxPos};

// Whether v refreshes a shown level: louder, or within 2 (0.05 dB), compared without wrapping, so
// that a level at 65534 or 65535 is not taken for a loud one.
constexpr bool refreshes(uint16_t v, uint16_t level) { return v < uint32_t(level) + 2; }
// The bar of a channel: a refreshing v stops its fall, else it falls.
void bar_update(uint16_t v, uint16_t& max, uint16_t& fall);
// Peak update of one channel with a new peak word v (bar, hold, hold candidate).
void peak_update(uint16_t v, uint16_t& max, uint16_t& fall, uint16_t& hold, uint16_t& ct, uint16_t& hold1,
                 uint16_t& overhold, uint16_t HoldCycles);
// The RMS word as shown: 65535 stays, else raised by 3 dB and limited to 0 dB.
uint16_t rms_level(uint16_t word);
// Overload hold of both channels for one accepted record or demo tick.
void overload_update(LevelMeterState& s, const MeterParams& p);
// Status code debounce: a code counts as an error unless it is 0 or 4.
void status_update(LevelMeterState& s, uint8_t code);
// The error display replaces the levels: status 3, 5 or 7 and errors not ignored.
bool error_shown(const LevelMeterState& s, const MeterParams& p);
// Falling bars add step to their level (2 per byte, 52 per demo tick), stopping at 65535.
void peak_fall(LevelMeterState& s, uint16_t step);

// One received byte of the RMS meter (rms: the same state) or the peak meter (rms: nullptr),
// up to its check. Returns true when the byte completed an accepted record; the record's
// overload and error display steps are then done. The caller draws, then calls peak_fall(s, 2).
bool level_byte(LevelMeterState& s, LevelRMSState* rms, uint8_t b, const MeterParams& p);
inline bool level_rms_byte(LevelRMSState& s, uint8_t b, const MeterParams& p) {
    return level_byte(s, &s, b, p);
}
inline bool level_peak_byte(LevelMeterState& s, uint8_t b, const MeterParams& p) {
    return level_byte(s, nullptr, b, p);
}

// Demo: random numbers 0..32767 for one tick (base level, left and right noise).
struct DemoRandom {
    uint16_t base = 0, left = 0, right = 0;
};
// One demo tick up to its drawing (rms: the same state for the RMS meter, else nullptr); cycle
// is the 13-tick counter. The caller draws, then calls peak_fall(s, 52).
void level_demo_tick(LevelMeterState& s, LevelRMSState* rms, uint16_t& cycle, DemoRandom r,
                     const MeterParams& p);
// A pseudo-random number 0..32767 from the standard generator seeded at start-up.
uint16_t demo_random();
// The three numbers of one tick, drawn in that order: base, left, right.
DemoRandom demo_randoms();
