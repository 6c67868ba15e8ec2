// meterlab's peak level meter program: per record it renders both channels' 16-bit samples of the
// record's period, takes their largest magnitude and full-scale count, and sends the record.
#include "unit/level16_records.h"

#include <algorithm>

namespace unit {
namespace {

class Level16Program : public RecordGenerator {
public:
    explicit Level16Program(const Options& options) : opt_(options) {}

    std::vector<uint8_t> next_record(double, const Signal&) override {
        const LevelInput& in = opt_.level;
        Magnitude l = channel(in.left, in.over, noise_[0]);
        Magnitude r = channel(in.right, in.over, noise_[1]);
        first_ += kLevel16RecordSamples;
        return level16_record(l, r, opt_.chstatus.status);
    }

private:
    Magnitude channel(const ChannelSource& src, unsigned over, uint32_t& noise) {
        render(src, first_, kLevel16RecordSamples, 16, std::min(over, kLevel16RecordSamples), noise, samples_);
        return measure_magnitude(samples_.data(), samples_.size());
    }

    const Options& opt_;
    uint64_t first_ = 0;
    uint32_t noise_[2] = {0x2545F491u, 0x9E3779B9u};
    std::vector<int32_t> samples_;
};

} // namespace

Magnitude measure_magnitude(const int32_t* samples, size_t n) {
    // One pass: the largest magnitude and the full-scale samples (as measure() counts them).
    int64_t maxabs = 0;
    unsigned over = 0;
    for (size_t i = 0; i < n; ++i) {
        const int64_t s = samples[i];
        maxabs = std::max<int64_t>(maxabs, s < 0 ? -s : s);
        over += s >= 32767 || s <= -32768;
    }
    Magnitude m;
    m.peak = uint16_t(std::min<int64_t>(maxabs, 65535));
    m.over = uint16_t(std::min<unsigned>(over, 65535u));
    return m;
}

// byte 17: status code of the receiver, as the other level meters send it
std::vector<uint8_t> level16_record(const Magnitude& left, const Magnitude& right, uint8_t status) {
    std::vector<uint8_t> n;
    n.reserve(17);
    put_word(n, left.peak);
    put_word(n, right.peak);
    put_word(n, left.over);
    put_word(n, right.over);
    n.push_back(uint8_t(status & 0x0F));
    return nibble_record(n);
}

std::unique_ptr<RecordGenerator> make_level16_generator(const Options& options) {
    return std::make_unique<Level16Program>(options);
}

} // namespace unit
