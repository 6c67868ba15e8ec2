// The analyser's pure work: the unit's 26-byte records, the live meter values, the time base that
// turns time stamps into steps, the accounting of completed steps, the demo generator and the date
// text. State machines over the structs below; the receive and demo operations draw what they say.
#pragma once

#include "analyser/analyser_state.h"
#include "link/level_record.h"

#include <cstdint>
#include <ctime>

// Error bits of a record and of a step.
constexpr uint8_t kUnitErrorBits = 31; // no lock, bi-phase, parity, CRC, validity: from the unit
constexpr uint8_t kOverLeftBit = 32, kOverRightBit = 64;
// Record positions after the sync byte.
constexpr uint8_t kAnCheckPos = 25, kAnMaxPos = 30;
constexpr RecordLayout kAnalyserRecord{kAnCheckPos, kAnMaxPos};
// A time stamp unit is 65536 / 10 000 000 s.
constexpr double kSecondsPerStamp = 0.0065536;
constexpr uint16_t kLastStep = kRecordSteps - 1;

// One source of records with its live meter: the receive operation and the demo each keep one.
struct AnalyserLive {
    // Decoder position and sum, the record's levels (peaklefthi, peakrighthi) and full-scale counts
    // (Overleft, Overright), the falling bars, the holds and their candidates.
    LevelMeterState m;
    uint8_t errbits = 0;  // error bits of the record being assembled
    uint16_t rectime = 0; // time stamp of the record being assembled
    uint8_t recflags = 0; // error bits of the last accepted record, with the over bits
    // Time base: the stamp of step 0's start, the stamp wraps since, the last stamp, the last step.
    uint16_t timebase = 0, timewraps = 0, timelast = 0, laststep = 0;
    bool timebase_from_next = false; // the next record sets the time base (Start came before it)
    uint8_t lampflags = 0; // error bits gathered for the next live meter drawing
    uint16_t lampct = 0;   // accepted records since the last one
    uint16_t democycle = 0; // the demo's 13-tick cycle
};
// The receive operation's and the demo's sources.
extern AnalyserLive analyser_rx, analyser_demo;
// Program start of both sources.
void reset_analyser_live();
// A source as the function's start leaves it: bars at rest, both holds and their candidates at
// the "no signal" level, so that a fresh start shows no full-scale hold before the first record.
void start_live(AnalyserLive& s);

// The Start button: a recording starts on this source. Its first accepted record sets the time
// base and falls into step 0, whatever came before: the last idle record may be long gone (the
// records stopped, or the function was switched away and back), and a base from the last recording
// would end a new recording after a full one at once.
void recording_starts(AnalyserLive& s);

// Seconds of recording from the time base to a stamp, as the acquisition counts its steps: the
// stamps since the base, wraps included, times 6.5536 ms. Its whole part is the step.
double recording_seconds(uint32_t timewraps, uint16_t rectime, uint16_t timebase);

// One live meter update of a channel with the record's level.
void live_update(uint16_t level, uint16_t& max, uint16_t& fall, uint16_t& hold, uint16_t& ct, uint16_t& hold1,
                 uint16_t HoldCycles);
// The record's error bits from the unit with the over bits of the full-scale counts.
uint8_t record_flags(uint8_t errbits, uint16_t overleft, uint16_t overright, uint16_t OverMax);

// One received byte, up to the check; the live meter updates of positions 4 and 8 happen here
// whether or not the record passes. true when the byte completed an accepted record: its flags are
// in s.recflags. The caller then handles it (accept_record) and lets the bars fall (peak_fall 2).
bool analyser_byte(AnalyserLive& s, uint8_t b, const MeterParams& p);

// What an accepted record asks to be drawn.
struct AcceptResult {
    bool full = false;         // the recording passed step 5999 and has stopped
    bool new_step = false;     // a new step began (the steps before and now are drawn)
    uint16_t completed_from = 0; // with new_step: the first step it completed, the last one with records
    bool window_moved = false; // the graph's window moved with it
    bool draw_meter = false;   // the live meter is due (every third record; not when stopped)
};
// The accepted record's steps after the watchdog: time base, step buffer, accounting of the steps
// it completed, window, live meter cadence, on the recording `analyser`. left, right: the record's
// levels. A record may complete more than the step before its own: where the records skip a second
// (a pause in the records, or a unit whose clock runs fast) the last step with records lies further
// back, and it is accounted all the same.
AcceptResult accept_record(AnalyserLive& s, uint16_t left, uint16_t right, uint16_t rectime);

// One demo tick up to its drawing: levels and error bits from random(), the demo's time stamp,
// the live meter, the accepted record's steps and the fall of the demo's bars.
AcceptResult analyser_demo_tick(AnalyserLive& s, uint16_t (*random)(), const MeterParams& p);

// "dd.mm.yy, h:mm": day, month, the year's last two digits, hour, minute.
void date_text(const std::tm& t, char* buffer, size_t size);
