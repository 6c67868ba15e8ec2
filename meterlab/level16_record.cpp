// meterlab's record parser and peak hold.
#include "meterlab/level16_record.h"

#include <cmath>

// Turns received bytes into bar, hold and overload values. level16_byte shifts the nibbles into
// four words and, as soon as a peak word is complete, sends it through magnitude_level and the
// peak update. Bars and holds therefore move before the check byte is seen, while overloads are
// counted only for an accepted record.
uint16_t magnitude_level(uint16_t m) {
    if (m == 0) return kNoLevel;
    // 40 steps make 1 dB and a louder signal gives a smaller value: 32768 gives 0, and 16384 gives
    // 240.8 + 0.5, cut to 241.
    const double v = std::trunc(800.0 * std::log10(double(kFullScaleMagnitude) / m) + 0.5);
    return uint16_t(int32_t(v)); // above 32909 the level is negative and wraps
}

void level16_peak_update(uint16_t v, uint16_t& max, uint16_t& fall, uint16_t& hold, int16_t& ct, uint16_t& hold1,
                         uint16_t HoldTime) {
    bar_update(v, max, fall);
    if (refreshes(v, hold)) {
        hold = v;
        ct = int16_t(HoldTime);
    } else {
        --ct;
        // With HoldTime 40 the candidate starts afresh on the 20th record after a refresh, so the
        // later drop goes to a peak of the second half and not to an older one.
        if (ct == int16_t(HoldTime / 2)) hold1 = kHoldCandidateReset;
        if (ct < 0) {
            hold = hold1;
            ct = int16_t(HoldTime);
        }
    }
    if (refreshes(v, hold1)) hold1 = v;
}

namespace {

void channel_update(uint16_t word, uint16_t& max, uint16_t& fall, uint16_t& hold, uint16_t& ct, uint16_t& hold1,
                    uint16_t HoldTime) {
    // The state keeps the counter unsigned; the signed copy lets the test for below 0 succeed.
    int16_t signed_ct = int16_t(ct);
    level16_peak_update(magnitude_level(word), max, fall, hold, signed_ct, hold1, HoldTime);
    ct = uint16_t(signed_ct);
}

} // namespace

bool level16_byte(LevelMeterState& s, uint8_t b, const MeterParams& p) {
    const FramedByte f = frame_byte(s, b, kLevel16Record);
    if (f.pos == 0) s.peaklefthi = s.peakrighthi = s.Overleft = s.Overright = 0;

    const uint8_t pos = f.pos;
    if (pos >= 1 && pos <= 16) {
        uint16_t* words[4] = {&s.peaklefthi, &s.peakrighthi, &s.Overleft, &s.Overright};
        // Positions 1-4 select word 0, 5-8 word 1, 9-12 word 2 and 13-16 word 3.
        uint16_t& w = *words[(pos - 1) / 4];
        w = shift_in_nibble(w, b);
    }
    switch (pos) {
    case 4:
        channel_update(s.peaklefthi, s.peakleftmax, s.peakleftfall, s.peaklefthold, s.peakleftct, s.peaklefthold1,
                       p.HoldCycles);
        break;
    case 8:
        channel_update(s.peakrighthi, s.peakrightmax, s.peakrightfall, s.peakrighthold, s.peakrightct,
                       s.peakrighthold1, p.HoldCycles);
        break;
    case kLevel16StatusPos: status_update(s, b); break;
    case kLevel16CheckPos:
        if (f.accepted) {
            overload_update(s, p);
            if (error_shown(s, p)) s.peakleftmax = s.peakrightmax = s.peaklefthold = s.peakrighthold = kNoLevel;
            return true;
        }
        break;
    default: break;
    }
    return false;
}
