// Recognition of the booted programs and the record generators of the function programs. The
// generators here send records of the right length and framing with fixed plausible values.
#include "unit/records.h"

#include "link/dsp_programs.h"
#include "unit/options.h"

#include <cmath>

namespace unit {
namespace {

// Level value: attenuation below full scale in 1/40 dB.
uint16_t level_value(double db) {
    if (db >= 0) return 0;
    double v = -db * 40.0;
    return v > 6000.0 ? 6000 : uint16_t(std::lround(v));
}

// Records of the level meters and the analyser: peak left, peak right, then more words, a status
// nibble (meters) and the check.
class LevelRecords : public RecordGenerator {
public:
    LevelRecords(int words, bool status) : words_(words), status_(status) {}
    std::vector<uint8_t> next_record(double, const Signal& s) override {
        std::vector<uint8_t> n;
        uint16_t level = level_value(s.level_db);
        for (int w = 0; w < words_; ++w) put_word(n, w < 4 ? level : 0);
        if (status_) n.push_back(uint8_t(s.status & 0x0F));
        return nibble_record(n);
    }

private:
    int words_;
    bool status_;
};

// Records of a fixed number of nibbles, all 0 but the status nibble at its position (1-based).
class PlainRecords : public RecordGenerator {
public:
    PlainRecords(size_t nibbles, size_t status_at) : nibbles_(nibbles), status_at_(status_at) {}
    std::vector<uint8_t> next_record(double, const Signal& s) override {
        std::vector<uint8_t> n(nibbles_, 0);
        if (status_at_ >= 1 && status_at_ <= nibbles_) n[status_at_ - 1] = uint8_t(s.status & 0x0F);
        return nibble_record(n);
    }

private:
    size_t nibbles_, status_at_;
};


} // namespace

uint16_t recognise(const std::vector<uint16_t>& words) {
    uint16_t n = dsp::program_number(words.data(), words.size());
    if ((n >= dsp::kIdle && n <= dsp::kModifier) || n == kMeterlabProgram) return n;
    return dsp::kUnknown;
}

size_t program_length(uint16_t program) {
    return program == kMeterlabProgram ? dsp::kLevel16Words : dsp::program_words(program);
}

std::string program_name(uint16_t program) {
    switch (program) {
    case dsp::kIdle: return "idle";
    case dsp::kTest: return "test";
    case dsp::kRms: return "rms";
    case dsp::kChStatus: return "chstatus";
    case dsp::kPeak: return "peak";
    case dsp::kAnalyser: return "analyser";
    case dsp::kModifier: return "modifier";
    case kMeterlabProgram: return "meterlab";
    default: return "unknown";
    }
}

bool answers(uint16_t program) { return program != dsp::kIdle && program != dsp::kUnknown; }

bool waits_for_zero_bytes(uint16_t program) { return program == dsp::kModifier; }

std::vector<uint8_t> nibble_record(const std::vector<uint8_t>& nibbles) {
    std::vector<uint8_t> r;
    r.reserve(nibbles.size() + 2);
    r.push_back(0xFF);
    unsigned sum = 0;
    for (uint8_t n : nibbles) {
        r.push_back(uint8_t(n & 0x0F));
        sum += n & 0x0F;
    }
    r.push_back(uint8_t(0x10 | (sum & 0x0F)));
    return r;
}

void put_word(std::vector<uint8_t>& out, uint16_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t((value >> (4 * i)) & 0x0F));
}

} // namespace unit
