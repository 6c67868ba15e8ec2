// The analyser's record decoder, live meter, time base, step accounting, demo generator and date.
#include "analyser/analyser_record.h"

#include <cmath>
#include <cstdio>

AnalyserLive analyser_rx, analyser_demo;

void start_live(AnalyserLive& s) {
    s.m.peakleftmax = s.m.peakrightmax = 0;
    s.m.peakleftfall = s.m.peakrightfall = 1;
    s.m.peaklefthold = s.m.peakrighthold = kNoLevel;
    s.m.peaklefthold1 = s.m.peakrighthold1 = kNoLevel;
    s.m.peakleftct = s.m.peakrightct = 0;
}

void reset_analyser_live() {
    analyser_rx = AnalyserLive{};
    analyser_demo = AnalyserLive{};
    start_live(analyser_rx);
    start_live(analyser_demo);
}

void recording_starts(AnalyserLive& s) { s.timebase_from_next = true; }

void live_update(uint16_t level, uint16_t& max, uint16_t& fall, uint16_t& hold, uint16_t& ct, uint16_t& hold1,
                 uint16_t HoldCycles) {
    uint16_t no_overload = 0; // the analyser's bars show no "OVR"
    peak_update(level, max, fall, hold, ct, hold1, no_overload, HoldCycles);
}

uint8_t record_flags(uint8_t errbits, uint16_t overleft, uint16_t overright, uint16_t OverMax) {
    uint8_t f = uint8_t(errbits & kUnitErrorBits);
    if (overleft >= OverMax) f |= kOverLeftBit;
    if (overright >= OverMax) f |= kOverRightBit;
    return f;
}

namespace {

void live_left(AnalyserLive& s, uint16_t level, uint16_t HoldCycles) {
    live_update(level, s.m.peakleftmax, s.m.peakleftfall, s.m.peaklefthold, s.m.peakleftct, s.m.peaklefthold1,
                HoldCycles);
}

void live_right(AnalyserLive& s, uint16_t level, uint16_t HoldCycles) {
    live_update(level, s.m.peakrightmax, s.m.peakrightfall, s.m.peakrighthold, s.m.peakrightct,
                s.m.peakrighthold1, HoldCycles);
}

} // namespace

bool analyser_byte(AnalyserLive& s, uint8_t b, const MeterParams& p) {
    LevelMeterState& m = s.m;
    const FramedByte f = frame_byte(m, b, kAnalyserRecord);
    if (f.pos == 0) {
        m.peaklefthi = m.peakrighthi = m.Overleft = m.Overright = 0;
        s.errbits = 0;
        s.rectime = 0;
    }

    // bytes 1-4 left level, 5-8 right level, 9-10 error bits, 11-12 unused (summed only),
    // 13-16 full-scale samples left, 17-20 right, 21-24 time stamp, 25 check
    const uint8_t pos = f.pos;
    if (pos >= 1 && pos <= 4) m.peaklefthi = shift_in_nibble(m.peaklefthi, b);
    else if (pos >= 5 && pos <= 8) m.peakrighthi = shift_in_nibble(m.peakrighthi, b);
    else if (pos == 9 || pos == 10) s.errbits = shift_in_nibble(s.errbits, b);
    else if (pos >= 13 && pos <= 16) m.Overleft = shift_in_nibble(m.Overleft, b);
    else if (pos >= 17 && pos <= 20) m.Overright = shift_in_nibble(m.Overright, b);
    else if (pos >= 21 && pos <= 24) s.rectime = shift_in_nibble(s.rectime, b);

    if (pos == 4) live_left(s, m.peaklefthi, p.HoldCycles);
    if (pos == 8) live_right(s, m.peakrighthi, p.HoldCycles);
    if (f.accepted) {
        s.recflags = record_flags(s.errbits, m.Overleft, m.Overright, p.OverMax);
        return true;
    }
    return false;
}

double recording_seconds(uint32_t timewraps, uint16_t rectime, uint16_t timebase) {
    const double units = double(uint64_t(timewraps) * 65536u + rectime) - double(timebase);
    return units * kSecondsPerStamp;
}

namespace {

// Whole seconds since step 0 began, or -1 past the recording's end.
long step_of(const AnalyserLive& s, uint16_t rectime) {
    const double seconds = recording_seconds(s.timewraps, rectime, s.timebase);
    if (seconds >= kRecordSteps) return -1;
    return seconds < 0 ? 0 : long(seconds);
}

// The step keeps the loudest levels and the union of the error bits of its records.
void store(uint16_t step, uint16_t left, uint16_t right, uint8_t flags) {
    uint8_t* e = step_entry(step);
    if (left < step_level_l(step)) e[0] = uint8_t(left >> 8), e[1] = uint8_t(left);
    if (right < step_level_r(step)) e[2] = uint8_t(right >> 8), e[3] = uint8_t(right);
    e[4] |= flags;
}

// The time base follows the record: step 0 begins at its stamp.
void follow_time_base(AnalyserLive& s, uint16_t rectime) {
    s.timebase = rectime;
    s.timewraps = 0;
    s.timelast = rectime;
    s.laststep = analyser.CurStep;
}

} // namespace

AcceptResult accept_record(AnalyserLive& s, uint16_t left, uint16_t right, uint16_t rectime) {
    AcceptResult r;
    AnalyserState& a = analyser;
    if (a.AcqState == kAcqRunning) {
        if (s.timebase_from_next) follow_time_base(s, rectime);
        s.timebase_from_next = false;
        if (rectime < s.timelast) ++s.timewraps;
        s.timelast = rectime;
        long step = step_of(s, rectime);
        if (step < 0) {
            // The recording is full and ends by itself; this record still goes into the last step.
            step = kLastStep;
            a.AcqState = kAcqStopped;
            r.full = true;
        }
        a.CurStep = uint16_t(step);
        store(a.CurStep, left, right, s.recflags);
        if (a.CurStep != s.laststep) {
            r.new_step = true;
            r.completed_from = s.laststep;
            // The steps between hold no records: accounting them changes nothing.
            for (uint16_t done = s.laststep; done < a.CurStep; ++done) Account_Entry(step_entry(done));
            s.laststep = a.CurStep;
            a.Term = a.CurStep;
            if (a.CurStep >= a.ViewEnd) {
                a.ViewEnd = uint16_t((a.CurStep / 60) * 60 + 60);
                a.ViewStart = uint16_t(a.ViewEnd - 300);
                r.window_moved = true;
            }
        }
    } else {
        // Idle or stopped: the time base follows the records.
        follow_time_base(s, rectime);
    }
    if (s.lampct > 1) {
        r.draw_meter = a.AcqState != kAcqStopped;
        s.lampct = 0;
        s.lampflags = s.recflags;
    } else {
        ++s.lampct;
        s.lampflags |= s.recflags;
    }
    return r;
}

namespace {

double unit_random(uint16_t (*random)()) { return random() / 32767.0; }

// The demo's bars fall by 1.3 dB per tick, twice that while above the held level.
void demo_fall(uint16_t& max, uint16_t fall, uint16_t hold) {
    if (!fall) return;
    auto add = [&max]() { max = uint16_t(max > 65535 - 52 ? 65535 : max + 52); };
    add();
    if (max > hold) add();
}

} // namespace

AcceptResult analyser_demo_tick(AnalyserLive& s, uint16_t (*random)(), const MeterParams& p) {
    uint16_t left = uint16_t(std::sqrt(unit_random(random)) * 3000.0), right = left;
    // Every 13th tick is a full-scale peak, and six ticks later comes a -10 dB peak.
    if (s.democycle < 12) {
        ++s.democycle;
    } else {
        s.democycle = 0;
        left = right = 0;
    }
    if (s.democycle == 6) left = right = 400;
    left = uint16_t(left + uint16_t(unit_random(random) * 600.0));
    right = uint16_t(right + uint16_t(unit_random(random) * 600.0));
    uint8_t e = 0;
    if (unit_random(random) < 0.0001) e = 1;
    if (unit_random(random) < 0.0007 && unit_random(random) > 0.0005) e = 16;
    s.rectime = uint16_t(s.rectime + 8); // 52.4288 ms of recording per tick
    live_left(s, left, p.HoldCycles);
    live_right(s, right, p.HoldCycles);
    // The demo has no full-scale counts: the over bits are set only when OverMax is 0.
    s.recflags = record_flags(e, 0, 0, p.OverMax);
    AcceptResult r = accept_record(s, left, right, s.rectime);
    demo_fall(s.m.peakleftmax, s.m.peakleftfall, s.m.peaklefthold);
    demo_fall(s.m.peakrightmax, s.m.peakrightfall, s.m.peakrighthold);
    return r;
}

void date_text(const std::tm& t, char* buffer, size_t size) {
    // Two digits of the year, as the field has always had: 2026 reads 26.
    std::snprintf(buffer, size, "%02i.%02i.%02i, %i:%02i", t.tm_mday, t.tm_mon + 1, (t.tm_year + 1900) % 100,
                  t.tm_hour, t.tm_min);
}
