// The analyser's recording: the step buffer and the recording state shared by the acquisition,
// the page, the files, the statistics dialogs and printing (functions 4 and 6).
#pragma once

#include <cstdint>

constexpr int kStepEntries = 6080;       // entries the buffer holds (a file may fill all of them)
constexpr int kStepEntryBytes = 5;       // LevelL hi, lo, LevelR hi, lo, ErrFlags
constexpr int kStepBufferBytes = kStepEntries * kStepEntryBytes; // 30400
constexpr int kPresetEntries = 6060;     // entries a reset presets to "no data"
constexpr int kRecordSteps = 6000;       // steps 0 ... 5999 are recorded (1:40:00)
constexpr uint16_t kNoStepData = 65535;  // level of a step without data
constexpr int kErrorBits = 7;            // no lock, bi-phase, parity, CRC, validity, over L, over R

// The values of AcqState.
constexpr uint8_t kAcqIdle = 0;    // live meter only, nothing recorded
constexpr uint8_t kAcqRunning = 1; // recording
constexpr uint8_t kAcqStopped = 2; // recording ended, or a file loaded: the recording can be browsed

struct AnalyserState {
    // One block for the whole run; entry i starts at byte 5 * i, levels big-endian.
    uint8_t StepBuffer[kStepBufferBytes] = {};
    uint8_t AcqState = kAcqIdle;
    uint16_t CurStep = 0;     // running: step of the last accepted record; stopped: browsed step
    uint16_t Term = 0;        // completed steps (entries read, after a file was loaded)
    uint16_t MaxLevelL = kNoStepData, MaxLevelR = kNoStepData; // loudest over the completed steps
    uint16_t ErrCount[kErrorBits] = {}; // incorrect time steps per error bit
    char OverText[4] = {};    // "%2i" of OverMax at the start of the recording
    char DateTime[100] = {};  // start of the recording, from Date_Text
    char Title[256] = {};
    char Source[256] = {};
    uint16_t ViewStart = 0, ViewEnd = 300; // the graph's 300-step window
};
extern AnalyserState analyser;

// Program start: the buffer preset to "no data", statistics cleared (tests reset with it).
void reset_analyser_state();

// Entries 0 ... 6059 to FF FF FF FF 00, as a reset leaves them.
void Preset_StepBuffer();
// Statistics back to "nothing recorded": maxima 65535, every count 0.
void Clear_Statistics();

inline uint8_t* step_entry(int step) { return analyser.StepBuffer + kStepEntryBytes * step; }
inline uint16_t step_level_l(int step) {
    const uint8_t* e = step_entry(step);
    return uint16_t(e[0] << 8 | e[1]);
}
inline uint16_t step_level_r(int step) {
    const uint8_t* e = step_entry(step);
    return uint16_t(e[2] << 8 | e[3]);
}
inline uint8_t step_flags(int step) { return step_entry(step)[4]; }

// Adds one entry to the statistics: the maxima take the louder level, each error bit 0 ... 6
// set in the flags counts one incorrect step. Used for the completed steps of a recording and
// for every entry read from a file.
void Account_Entry(const uint8_t* entry);
