// The level meter programs: per record they render both channels' samples of the record's period,
// measure them and send the record; and the settings of the signal they measure.
#include "unit/level_records.h"

#include "unit/live_capture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace unit {
namespace {

// byte 25: status code of the receiver; 0 and 4 mean no error, 7 is a lost lock, 3 and 5 receive
// errors
std::vector<uint8_t> level_record(const Reading& l, const Reading& r, uint16_t third, uint16_t fourth,
                                  uint8_t status) {
    std::vector<uint8_t> n;
    // Six words of four nibbles and the status nibble make 25; with the sync and check characters,
    // that is the 27 of kLevelRecordBytes.
    n.reserve(25);
    put_word(n, l.peak);
    put_word(n, r.peak);
    put_word(n, third);
    put_word(n, fourth);
    put_word(n, l.over);
    put_word(n, r.over);
    n.push_back(uint8_t(status & 0x0F));
    return nibble_record(n);
}

// Serves both programs: bits_ sets the resolution that is rendered and measured, rms_ which record
// layout is sent.
class LevelProgram : public RecordGenerator {
public:
    LevelProgram(const Options& options, int bits, bool rms) : opt_(options), bits_(bits), rms_(rms) {}

    // The level input and the receiver status are the options', which commands change at any time.
    std::vector<uint8_t> next_record(double, const Signal&) override {
        const LevelInput& in = opt_.level;
        Reading l = channel(in.left, in.over, noise_[0]);
        Reading r = channel(in.right, in.over, noise_[1]);
        // Advances only after both channels are rendered, so left and right cover the same 2700
        // samples (27 * 48000 / 480) and the next record continues a tone or WAV file without a
        // jump.
        first_ += kLevelRecordSamples;
        uint8_t status = live_status(opt_.chstatus.status);
        return rms_ ? rms_record(l, r, status) : peak_record(l, r, status);
    }

private:
    // Both channels share samples_, so each is measured before the next render overwrites it. The
    // size is read back from the buffer because a live capture delivers however many samples
    // arrived; with none, measure() returns the silence values.
    Reading channel(const ChannelSource& src, unsigned over, uint32_t& noise) {
        // With over = 3, samples 0, 900 and 1800 of 2700 become full scale, positive, negative,
        // positive.
        render(src, first_, kLevelRecordSamples, bits_, over, noise, samples_);
        return measure(samples_.data(), samples_.size(), bits_);
    }

    // A reference, not a copy: the options must outlive the generator.
    const Options& opt_;
    int bits_;
    bool rms_;
    uint64_t first_ = 0;                             // sample number since the boot
    uint32_t noise_[2] = {0x2545F491u, 0x9E3779B9u}; // the channels' noise is uncorrelated
    std::vector<int32_t> samples_;
};

// Accepts a decimal number only if nothing follows it and it lies within lo to hi: for 0 to 2700,
// "2700" passes, "2701" and "12x" fail. On failure out keeps its value.
bool whole_number(const std::string& s, long lo, long hi, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = strtol(s.c_str(), &end, 10);
    if (*end || errno || v < lo || v > hi) return false;
    out = v;
    return true;
}

std::string wav_text(const WavChannel& w) {
    char buf[160];
    // The length is what the unit plays, not the file's own: 96000 samples give 2.00 s, even from
    // a 44100 Hz file.
    snprintf(buf, sizeof buf, " (channel %d of %d, %d bit, %d Hz, %.2f s at 48 kHz)", w.channel, w.channels,
             w.bits, w.rate, double(w.samples.size()) / kSampleRate);
    return buf;
}

} // namespace

std::vector<uint8_t> rms_record(const Reading& left, const Reading& right, uint8_t status) {
    return level_record(left, right, left.rms, right.rms, status);
}

std::vector<uint8_t> peak_record(const Reading& left, const Reading& right, uint8_t status) {
    return level_record(left, right, 0, 0, status);
}

std::unique_ptr<RecordGenerator> make_rms_generator(const Options& options) {
    return std::make_unique<LevelProgram>(options, 16, true);
}
std::unique_ptr<RecordGenerator> make_peak_generator(const Options& options) {
    return std::make_unique<LevelProgram>(options, 24, false);
}

LevelSetting set_level_input(const std::string& name, const std::string& value, LevelInput& in,
                             std::string& message) {
    if (name == "left" || name == "right") {
        bool right = name == "right";
        ChannelSource& c = right ? in.right : in.left;
        // parse_source() assigns c only on success, so a rejected value leaves the channel's
        // present signal running.
        if (!parse_source(value, right, c, message)) return LevelSetting::Error;
        message = name + " " + c.text + (c.wav ? wav_text(*c.wav) : "");
        return LevelSetting::Done;
    }
    if (name == "over") {
        long v;
        // The upper limit makes every sample of the period full scale; the lower one keeps a
        // negative number from becoming a huge unsigned count.
        if (!whole_number(value, 0, kLevelRecordSamples, v)) {
            message = "over takes a number of full-scale samples per record, 0 to " +
                      std::to_string(kLevelRecordSamples);
            return LevelSetting::Error;
        }
        in.over = unsigned(v);
        message = "over " + std::to_string(v);
        return LevelSetting::Done;
    }
    // Neither the input nor the message has been touched here.
    return LevelSetting::NotMine;
}

bool set_both_inputs(const std::string& value, LevelInput& in, std::string& message) {
    if (value.rfind("alsa:", 0) != 0) {
        message = "input takes alsa:DEVICE (a sound card's capture for both inputs)";
        return false;
    }
    // Both channels are parsed into a copy, so if the second fails the first is not left switched;
    // the copy also carries over the full-scale count.
    LevelInput next = in;
    if (!parse_source(value + ":1", false, next.left, message) || !parse_source(value + ":2", true, next.right, message))
        return false;
    next.left.text = value + ":1";
    next.right.text = value + ":2";
    in = std::move(next);
    message = "input " + value;
    return true;
}

// Prints each source as it was typed, not from its parsed fields: "sine:-20.0" keeps its ".0".
std::string describe_level_input(const LevelInput& in) {
    return "left " + in.left.text + ", right " + in.right.text + ", over " + std::to_string(in.over);
}

} // namespace unit
