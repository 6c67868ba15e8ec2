// Record parsing, peak hold, bar fall, overload and status handling of the level meters.
#include "link/level_record.h"

#include "base/settings.h"

#include <cmath>
#include <cstdlib>

MeterParams current_meter_params() {
    return {settings.OverMax, settings.HoldCycles, settings.IgnErr};
}

void bar_update(uint16_t v, uint16_t& max, uint16_t& fall) {
    if (refreshes(v, max)) {
        max = v;
        fall = 0;
    } else {
        fall = 1;
    }
}

void peak_update(uint16_t v, uint16_t& max, uint16_t& fall, uint16_t& hold, uint16_t& ct, uint16_t& hold1,
                 uint16_t& overhold, uint16_t HoldCycles) {
    bar_update(v, max, fall);
    if (refreshes(v, hold)) {
        hold = v;
        ct = HoldCycles;
    } else {
        --ct;
        if (ct == HoldCycles / 2) hold1 = kHoldCandidateReset; // the second half of the period starts
        if (ct == 0) {
            hold = hold1;
            ct = HoldCycles;
        }
    }
    if (refreshes(v, hold1)) hold1 = v;
    // A shortened hold time takes effect at once.
    if (ct > HoldCycles) ct = HoldCycles;
    if (overhold > HoldCycles) overhold = HoldCycles;
}

uint16_t rms_level(uint16_t word) {
    if (word == 65535) return 65535;
    return word < 120 ? 0 : uint16_t(word - 120);
}

void overload_update(LevelMeterState& s, const MeterParams& p) {
    if (s.Overleft >= p.OverMax)
        s.overlefthold = p.HoldCycles;
    else if (s.overlefthold > 0)
        --s.overlefthold;
    if (s.Overright >= p.OverMax)
        s.overrighthold = p.HoldCycles;
    else if (s.overrighthold > 0)
        --s.overrighthold;
}

void status_update(LevelMeterState& s, uint8_t code) {
    // byte 25: status code of the receiver; 0 and 4 mean no error. Six erroneous records show the
    // code, a count below 5 clears it.
    debounce_status(s.ErCt, s.Error, code, code != 0 && code != 4, StatusDebounce{10, 6, 5});
}

bool error_shown(const LevelMeterState& s, const MeterParams& p) {
    return (s.Error == 3 || s.Error == 5 || s.Error == 7) && p.IgnErr == 0;
}

void peak_fall(LevelMeterState& s, uint16_t step) {
    auto fall = [step](uint16_t& level) { level = uint16_t(level > 65535 - step ? 65535 : level + step); };
    if (s.peakleftfall) fall(s.peakleftmax);
    if (s.peakrightfall) fall(s.peakrightmax);
}

namespace {

// Steps of an accepted record that change state: overload hold, and the empty display of an error.
void accept(LevelMeterState& s, LevelRMSState* rms, const MeterParams& p) {
    overload_update(s, p);
    if (error_shown(s, p)) {
        s.peakleftmax = s.peakrightmax = kNoLevel;
        s.peaklefthold = s.peakrighthold = kNoLevel;
        if (rms) rms->rmsleft = rms->rmsright = kNoLevel;
    }
}

} // namespace

bool level_byte(LevelMeterState& s, LevelRMSState* rms, uint8_t b, const MeterParams& p) {
    const FramedByte f = frame_byte(s, b, kLevelRecord);
    if (f.pos == 0) {
        s.peaklefthi = s.peakrighthi = s.Overleft = s.Overright = 0;
        if (rms) rms->rmslefthi = rms->rmsrighthi = 0;
    }

    // bytes 1-4 peak left, 5-8 peak right, 9-12 RMS left, 13-16 RMS right (the peak meter only
    // sums them), 17-20 overload count left, 21-24 overload count right
    const uint8_t pos = f.pos;
    if (pos >= 1 && pos <= 24) {
        uint16_t* words[6] = {
            &s.peaklefthi, &s.peakrighthi, rms ? &rms->rmslefthi : nullptr, rms ? &rms->rmsrighthi : nullptr,
            &s.Overleft,   &s.Overright};
        if (uint16_t* w = words[(pos - 1) / 4]) *w = shift_in_nibble(*w, b);
    }

    switch (pos) {
    case 4:
        peak_update(s.peaklefthi, s.peakleftmax, s.peakleftfall, s.peaklefthold, s.peakleftct,
                    s.peaklefthold1, s.overlefthold, p.HoldCycles);
        break;
    case 8:
        peak_update(s.peakrighthi, s.peakrightmax, s.peakrightfall, s.peakrighthold, s.peakrightct,
                    s.peakrighthold1, s.overrighthold, p.HoldCycles);
        break;
    case 12:
        if (rms) rms->rmsleft = rms_level(rms->rmslefthi);
        break;
    case 16:
        if (rms) rms->rmsright = rms_level(rms->rmsrighthi);
        break;
    case kStatusPos:
        status_update(s, b); // counts even when the record then fails its check
        break;
    case kCheckPos:
        if (f.accepted) {
            accept(s, rms, p);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void level_demo_tick(LevelMeterState& s, LevelRMSState* rms, uint16_t& cycle, DemoRandom r,
                     const MeterParams& p) {
    const uint16_t a = uint16_t(std::sqrt(r.base / 32767.0) * 3000.0);
    uint16_t left = a, right = a;
    // Every 13th tick is a full-scale peak, and six ticks later comes a -10 dB peak.
    if (cycle < 12) {
        ++cycle;
    } else {
        cycle = 0;
        left = right = 0;
    }
    if (cycle == 6) left = right = 400;
    left = uint16_t(left + uint16_t(r.left / 32767.0 * 600.0));
    right = uint16_t(right + uint16_t(r.right / 32767.0 * 600.0));
    if (rms) {
        // The RMS bars follow the peak bars of the previous tick by a tenth per tick.
        rms->rmsleft = uint16_t(s.peakleftmax / 10u + (9u * rms->rmsleft) / 10u);
        rms->rmsright = uint16_t(s.peakrightmax / 10u + (9u * rms->rmsright) / 10u);
    }
    peak_update(left, s.peakleftmax, s.peakleftfall, s.peaklefthold, s.peakleftct, s.peaklefthold1,
                s.overlefthold, p.HoldCycles);
    peak_update(right, s.peakrightmax, s.peakrightfall, s.peakrighthold, s.peakrightct, s.peakrighthold1,
                s.overrighthold, p.HoldCycles);
    // The demo has no overload counts: "OVR" shows only when OverMax is 0.
    s.Overleft = s.Overright = 0;
    overload_update(s, p);
}

uint16_t demo_random() {
    return uint16_t(std::rand() & 0x7FFF);
}

DemoRandom demo_randoms() {
    DemoRandom r;
    r.base = demo_random();
    r.left = demo_random();
    r.right = demo_random();
    return r;
}
