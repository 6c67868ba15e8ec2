// Signal sources of the level meter programs, WAV decoding, and the per-record measurement of peak,
// RMS and full-scale samples.
#include "unit/level_signal.h"

#include "platform/posix/regular_file.h"
#include "unit/live_capture.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace unit {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A test signal that loops: 256 MiB hold over 20 minutes of 24-bit stereo at 48 kHz.
constexpr size_t kWavFileMax = size_t(256) << 20;

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A level in 1/40 dB, rounded, within the 16-bit words below 65535 (which the RMS word reserves
// for silence).
uint16_t level_word(double steps) {
    double v = std::round(steps);
    if (!(v > 0)) return 0;
    return v > 65534.0 ? 65534 : uint16_t(v);
}

// Attenuation of a magnitude (1 = full scale) in 1/40 dB.
double attenuation(double ratio) {
    return -800.0 * std::log10(ratio);
}

// A whole string as a finite number.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = strtod(s.c_str(), &end);
    if (*end || errno || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Uniform in [-1, 1) from a 32-bit xorshift generator.
double noise_sample(uint32_t& x) {
    if (x == 0) x = 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return double(x) / 2147483648.0 - 1.0;
}

// The samples of a tone: the phase from the sample number, wrapped to one cycle so that it stays
// exact for hours.
int32_t tone_sample(double amp, double freq_hz, uint64_t n, double full, int32_t lo, int32_t hi) {
    double cycles = freq_hz * double(n) / kSampleRate;
    cycles -= std::floor(cycles);
    const double v = std::round(amp * std::sin(2.0 * kPi * cycles) * full);
    return v >= hi ? hi : v <= lo ? lo : int32_t(v);
}

// The number of samples after which a tone repeats exactly, when it is a whole number of cycles
// within at most kMaxTonePeriod samples (every tone of a whole or a decimal number of Hz); 0 for
// a tone that does not repeat that soon.
constexpr uint64_t kMaxTonePeriod = 10 * kSampleRate;
uint64_t tone_period(double freq_hz) {
    for (uint64_t d = 1; d <= 1000; d *= 10) {
        const double f = freq_hz * double(d); // whole Hz times d
        if (f != std::floor(f) || f > 1e12) continue;
        const uint64_t num = uint64_t(f), den = uint64_t(kSampleRate) * d;
        uint64_t a = num, b = den;
        while (b) a = std::exchange(b, a % b);
        const uint64_t period = den / a;
        return period <= kMaxTonePeriod ? period : 0;
    }
    return 0;
}

// One period of a tone's samples, computed once per tone and resolution and then copied: the
// programs render every sample of both channels, 96 000 a second, and a sine per sample was most
// of the unit's time. The table holds the very values the per-sample formula gives.
struct ToneTable {
    double level_db = 0, freq_hz = 0;
    int bits = 0;
    std::vector<int32_t> samples;
};

const ToneTable* tone_table(double level_db, double freq_hz, int bits, double amp, double full, int32_t lo,
                            int32_t hi) {
    // Both channels, each at up to two resolutions; the oldest table gives way.
    thread_local std::vector<ToneTable> tables;
    for (const ToneTable& t : tables)
        if (t.level_db == level_db && t.freq_hz == freq_hz && t.bits == bits) return &t;
    const uint64_t period = tone_period(freq_hz);
    if (period == 0) return nullptr;
    if (tables.size() >= 4) tables.erase(tables.begin());
    ToneTable t{level_db, freq_hz, bits, std::vector<int32_t>(period)};
    for (uint64_t n = 0; n < period; ++n) t.samples[n] = tone_sample(amp, freq_hz, n, full, lo, hi);
    tables.push_back(std::move(t));
    return &tables.back();
}

} // namespace

bool parse_wav(const uint8_t* data, size_t n, int channel, const std::string& path, WavChannel& out,
               std::string& error) {
    auto fail = [&](const std::string& why) {
        error = path + ": " + why;
        return false;
    };
    if (n < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");
    const uint8_t *fmt = nullptr, *pcm = nullptr;
    size_t fmt_n = 0, pcm_n = 0;
    for (size_t pos = 12; pos + 8 <= n;) {
        uint32_t size = le32(data + pos + 4);
        const uint8_t* body = data + pos + 8;
        size_t avail = n - pos - 8;
        if (memcmp(data + pos, "fmt ", 4) == 0) {
            if (size > avail) return fail("the fmt chunk is cut short");
            fmt = body;
            fmt_n = size;
        } else if (memcmp(data + pos, "data", 4) == 0 && !pcm) {
            pcm = body;
            pcm_n = std::min<size_t>(size, avail); // a recording cut short plays what it holds
        }
        if (size > avail) break;
        pos += 8 + size_t(size) + (size & 1);
    }
    if (!fmt) return fail("no fmt chunk");
    if (fmt_n < 16) return fail("the fmt chunk is too short");
    unsigned tag = le16(fmt), channels = le16(fmt + 2), block = le16(fmt + 12), bits = le16(fmt + 14);
    uint32_t rate = le32(fmt + 4);
    if (tag == 0xFFFE) { // extensible: the sub-format's first two bytes are the format tag
        if (fmt_n < 40) return fail("the extensible fmt chunk is too short");
        tag = le16(fmt + 24);
    }
    if (tag != 1) return fail("format " + std::to_string(tag) + " is not PCM (16- or 24-bit PCM only)");
    if (bits != 16 && bits != 24) return fail(std::to_string(bits) + "-bit samples (16- or 24-bit PCM only)");
    if (channels != 1 && channels != 2)
        return fail(std::to_string(channels) + " channels (mono or stereo files only)");
    if (block != channels * bits / 8)
        return fail("block size " + std::to_string(block) + " does not fit the format");
    if (rate == 0) return fail("sample rate 0");
    if (channel == 0) channel = channels == 2 ? 2 : 1;
    if (channel < 1 || unsigned(channel) > channels)
        return fail(channels == 1 ? "mono: it has no channel 2"
                                  : "it has no channel " + std::to_string(channel));
    if (!pcm) return fail("no data chunk");
    size_t frames = pcm_n / block;
    if (frames == 0) return fail("holds no samples");

    WavChannel w;
    w.path = path;
    w.bits = int(bits);
    w.channels = int(channels);
    w.channel = channel;
    w.rate = int(rate);
    w.samples.resize(frames);
    const size_t bytes = bits / 8;
    for (size_t f = 0; f < frames; ++f) {
        const uint8_t* p = pcm + f * block + size_t(channel - 1) * bytes;
        int32_t s = bits == 16
                        ? int32_t(int16_t(le16(p))) * 256
                        : int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        w.samples[f] = s;
    }
    out = std::move(w);
    return true;
}

bool load_wav(const std::string& path, int channel, WavChannel& out, std::string& error) {
    std::string bytes, why;
    if (!regular_file::read_all(path, kWavFileMax, bytes, why)) {
        error = path + ": " + why;
        return false;
    }
    return parse_wav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), channel, path, out, error);
}

bool parse_source(const std::string& text, bool right, ChannelSource& out, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "signal " + text + ": " + why +
                " (sine:LEVEL[:FREQ], noise:LEVEL, silence, wav:FILE[:CHANNEL] or alsa:DEVICE[:CHANNEL])";
        return false;
    };
    ChannelSource s;
    s.text = text;
    size_t colon = text.find(':');
    std::string kind = text.substr(0, colon), rest = colon == std::string::npos ? "" : text.substr(colon + 1);
    auto level = [&](const std::string& digits) {
        if (!number(digits, s.level_db)) return fail("the level must be a number of dBFS");
        if (s.level_db > 20.0) return fail("the level must be at most +20 dBFS");
        return true;
    };
    if (kind == "silence" && colon == std::string::npos) {
        s.kind = SourceKind::Silence;
    } else if (kind == "sine") {
        s.kind = SourceKind::Sine;
        size_t c2 = rest.find(':');
        if (!level(rest.substr(0, c2))) return false;
        s.freq_hz = kDefaultToneHz;
        if (c2 != std::string::npos) {
            if (!number(rest.substr(c2 + 1), s.freq_hz) || s.freq_hz <= 0 || s.freq_hz >= kSampleRate / 2)
                return fail("the frequency must be a number of Hz above 0 and below 24000");
        }
    } else if (kind == "noise") {
        s.kind = SourceKind::Noise;
        if (!level(rest)) return false;
    } else if (kind == "wav") {
        s.kind = SourceKind::Wav;
        std::string path = rest;
        int channel = right ? 0 : 1;
        if (path.size() > 2 && path[path.size() - 2] == ':' && (path.back() == '1' || path.back() == '2')) {
            channel = path.back() - '0';
            path.resize(path.size() - 2);
        }
        if (path.empty()) return fail("no file named");
        auto w = std::make_shared<WavChannel>();
        if (!load_wav(path, channel, *w, error)) return false;
        s.wav = std::move(w);
    } else if (kind == "alsa") {
        s.kind = SourceKind::Live;
        LiveDevice named;
        if (!parse_live_device(rest, named, error)) return fail(error);
        s.live_channel = named.channel ? named.channel : right ? 2 : 1;
        s.live = live_capture(named.device, s.live_channel, error);
        if (!s.live) return false;
    } else {
        return fail("unknown kind of signal");
    }
    out = std::move(s);
    return true;
}

void render(const ChannelSource& src, uint64_t first, size_t n, int bits, unsigned over,
            uint32_t& noise_state, std::vector<int32_t>& out) {
    const double full = double(int64_t(1) << (bits - 1));
    const int32_t hi = int32_t((int64_t(1) << (bits - 1)) - 1), lo = -hi - 1;
    auto quantise = [&](double x) {
        double v = std::round(x * full);
        return v >= hi ? hi : v <= lo ? lo : int32_t(v);
    };
    // A tone and noise write each of the n samples; the others start from silence.
    if (src.kind == SourceKind::Sine || src.kind == SourceKind::Noise) out.resize(n);
    else out.assign(n, 0);
    const double amp = std::pow(10.0, src.level_db / 20.0);
    switch (src.kind) {
    case SourceKind::Silence:
        break;
    case SourceKind::Sine:
        if (const ToneTable* table = tone_table(src.level_db, src.freq_hz, bits, amp, full, lo, hi)) {
            const std::vector<int32_t>& w = table->samples;
            for (size_t i = 0, at = size_t(first % w.size()); i < n; at = 0) {
                const size_t run = std::min(n - i, w.size() - at);
                std::copy_n(w.begin() + long(at), run, out.begin() + long(i));
                i += run;
            }
        } else {
            for (size_t i = 0; i < n; ++i) out[i] = tone_sample(amp, src.freq_hz, first + i, full, lo, hi);
        }
        break;
    case SourceKind::Noise:
        for (size_t i = 0; i < n; ++i)
            out[i] = quantise(amp * noise_sample(noise_state));
        break;
    case SourceKind::Live:
        if (src.live) {
            src.live->take(src.live_channel, out);
            if (bits != 24)
                for (int32_t& v : out) v >>= 24 - bits;
        }
        n = out.size();
        break;
    case SourceKind::Wav:
        if (src.wav && !src.wav->samples.empty()) {
            const std::vector<int32_t>& w = src.wav->samples;
            for (size_t i = 0; i < n; ++i) {
                int32_t s = w[(first + i) % w.size()];
                out[i] = bits == 24 ? s : s >> (24 - bits); // a 16-bit program takes the upper 16 bits
            }
        }
        break;
    }
    size_t k = std::min<size_t>(over, n);
    for (size_t j = 0; j < k; ++j)
        out[j * n / k] = j % 2 ? lo : hi;
}

Reading measure(const int32_t* samples, size_t n, int bits) {
    const int64_t full = int64_t(1) << (bits - 1);
    int64_t maxabs = 0;
    double sumsq = 0;
    unsigned over = 0;
    for (size_t i = 0; i < n; ++i) {
        int64_t s = samples[i];
        maxabs = std::max(maxabs, s < 0 ? -s : s);
        sumsq += double(s) * double(s);
        if (s >= full - 1 || s <= -full) ++over;
    }
    Reading r;
    r.peak = maxabs == 0 ? kPeakSilence : level_word(attenuation(double(maxabs) / double(full)));
    // The PC shows an RMS word w as max(w, 120) - 120: it raises the unit's value by 3 dB. A sine
    // of peak P has the RMS P/sqrt(2), 3.01 dB below its peak; so the word is the RMS referenced to
    // a full-scale sine's (sqrt(2) * rms, 1 = full scale) plus 120, and the PC then shows a sine's
    // RMS as its peak level: a -10 dBFS sine sends 520 and reads 400. A signal louder in RMS than a
    // full-scale sine (a full-scale square wave) sends less than 120 and reads 0 dB; the word
    // stays at 0 or above.
    if (sumsq == 0) {
        r.rms = kRmsSilence;
    } else {
        double rms = std::sqrt(sumsq / double(n)) / double(full);
        r.rms = level_word(120.0 + attenuation(std::sqrt(2.0) * rms));
    }
    r.over = uint16_t(std::min<unsigned>(over, 65535u));
    return r;
}

} // namespace unit
