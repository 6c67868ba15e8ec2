// The signal at one input channel of the level meter programs (tone, noise, silence, a WAV file),
// its samples at 48 kHz, and what the programs measure in them per record. Pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace unit {

constexpr int kSampleRate = 48000;
constexpr double kDefaultToneHz = 997.0;

// A channel of a WAV file, its samples scaled to 24 bits (a 16-bit sample is shifted up by 8).
struct WavChannel {
    std::string path;
    int bits = 0;     // 16 or 24
    int channels = 0; // of the file: 1 or 2
    int channel = 1;  // the one kept: 1 or 2
    int rate = 0;     // of the file; the unit plays the samples at 48 kHz
    std::vector<int32_t> samples;
};

// Decodes a PCM WAV file (16 or 24 bit, mono or stereo) and keeps one channel; false with a
// message that names the file when it is broken or of another kind.
bool parse_wav(const uint8_t* data, size_t n, int channel, const std::string& path, WavChannel& out,
               std::string& error);
bool load_wav(const std::string& path, int channel, WavChannel& out, std::string& error);

enum class SourceKind { Silence, Sine, Noise, Wav, Live };

class LiveCapture;

// What feeds one channel. Levels are peak levels in dBFS; above 0 the signal clips at full scale.
struct ChannelSource {
    SourceKind kind = SourceKind::Sine;
    double level_db = -20.0;
    double freq_hz = kDefaultToneHz;
    std::shared_ptr<const WavChannel> wav;
    std::shared_ptr<LiveCapture> live; // a sound card's capture
    int live_channel = 1;
    std::string text = "sine:-20"; // as given, for the settings print
};

// The signal at both channels of the level meter programs.
struct LevelInput {
    ChannelSource left, right;
    unsigned over = 0; // full-scale samples put into every record's period of both channels
};

// "sine:LEVEL[:FREQ]", "noise:LEVEL", "silence", "wav:FILE[:CHANNEL]" or "alsa:DEVICE[:CHANNEL]". Without a channel number
// the left input takes the file's first channel and the right input its second (the first of a
// mono file). False with a message; out is left as it was.
bool parse_source(const std::string& text, bool right, ChannelSource& out, std::string& error);

// Samples [first, first + n) of a channel (of a live capture: the samples that arrived since the
// channel's last render, however many) in signed integers of the given resolution (16 or 24
// bits), with `over` of them replaced by full-scale values, spread over the n samples with
// alternating sign. noise_state is the channel's noise generator, advanced by noise samples.
void render(const ChannelSource& src, uint64_t first, size_t n, int bits, unsigned over,
            uint32_t& noise_state, std::vector<int32_t>& out);

// What a program measures over one record's period, as level values (1/40 dB below full scale).
struct Reading {
    uint16_t peak = 0;
    uint16_t rms = 0;  // as the RMS record carries it (see measure())
    uint16_t over = 0; // full-scale samples
};

// Level value of silence on the peak words: below the scale, and far enough below 65535 that the
// PC's peak bar, falling by 2 per byte in 16 bits, never wraps around to full scale.
constexpr uint16_t kPeakSilence = 10000;
// RMS word of silence: the PC shows it as below the scale without its 3 dB correction.
constexpr uint16_t kRmsSilence = 65535;

Reading measure(const int32_t* samples, size_t n, int bits);

} // namespace unit
