// The DSP programs carried by the program, stored as complete boot streams, and what a link
// start needs besides the program.
#pragma once

#include <cstdint>

struct DspImage {
    const uint8_t* bytes; // the boot stream, header to terminator
    uint16_t length;      // in bytes
};

extern const DspImage IdleImage;     // leaves the unit quiet
extern const DspImage TestImage;     // only answers: the Hardware Setup test
extern const DspImage RmsImage;      // RMS level meter (16 bit)
extern const DspImage ChStatusImage; // channel status display
extern const DspImage PeakImage;     // peak level meter (24 bit)
extern const DspImage AnalyserImage; // error and level analyser
extern const DspImage ModifierImage; // channel status modifier

struct FunctionLink {
    const DspImage* image;
    int16_t threshold; // bytes in the receive queue before the window is notified
    bool zero_bytes;   // four bytes 0x00 go to the unit before the answer check
    uint16_t record_ms = 0; // one record's time on the line; 0: no records are awaited
};

// The analyser's link: its program, notified every 18 bytes (a record is 26).
inline constexpr FunctionLink kAnalyserLink{&AnalyserImage, 18, false, 54};
