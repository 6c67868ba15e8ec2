// kivunit's RMS and peak level meter programs: what they measure in tones, noise, silence and WAV
// files, the overload counts and status codes, read back from the records as the PC decodes them.
#include "link/images.h"
#include "tests/link/pc_level_records.h"
#include "unit/level_records.h"
#include "unit/options.h"
#include "unit/unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace unit;
using linktest::pc_records;
using linktest::PcRecord;

namespace {

// The unit's settings with this level input and receiver status.
Options input(const char* left, const char* right, unsigned over = 0, uint8_t status = 0) {
    Options o;
    std::string msg;
    // A value-returning function cannot use ASSERT, so a refused text is recorded as a failure
    // together with the parser's message and the settings go back to the caller all the same.
    EXPECT_EQ(set_level_input("left", left, o.level, msg), LevelSetting::Done) << msg;
    EXPECT_EQ(set_level_input("right", right, o.level, msg), LevelSetting::Done) << msg;
    o.level.over = over;
    o.chstatus.status = status;
    return o;
}

// The program's next records, as the PC decodes them.
std::vector<PcRecord> records(RecordGenerator& gen, int count) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        // The time moves on by one record per call: 27 bytes of 10 bits each at 4800 baud take 270
        // / 4800 = 0.05625 s.
        std::vector<uint8_t> r = gen.next_record(i * 0.05625, Signal{});
        EXPECT_EQ(r.size(), kLevelRecordBytes);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    // The records are decoded as one joined stream, so the decoder has to find the border between
    // neighbours itself; a border missed or found twice shows up in the count.
    std::vector<PcRecord> recs = pc_records(bytes);
    EXPECT_EQ(recs.size(), size_t(count));
    for (const PcRecord& r : recs)
        EXPECT_TRUE(r.accepted);
    return recs;
}

// A directory for one test's files, removed with its contents when the object goes out of scope.
// If it could not be made the path stays empty, which the tests check before they write a file.
class TempDir {
public:
    TempDir() {
        std::string t = (std::filesystem::temp_directory_path() / "levelunit.XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer; path_ is set on success alone.
        if (mkdtemp(t.data())) path_ = t;
    }
    ~TempDir() {
        // With an error code remove_all reports trouble without throwing; an exception leaving a
        // destructor would end the whole test program. The empty path of a failed constructor is
        // skipped.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::string p = path_ + "/" + name;
        FILE* f = fopen(p.c_str(), "wb");
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return p;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Appends the low bytes of x, lowest first, as WAV files store numbers. The sample -16384 is
// 0xFFFFC000 as uint32_t and with two bytes becomes 00 C0, its 16-bit two's complement form.
void le(std::vector<uint8_t>& v, uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
// Copies exactly four characters and no terminating zero, so t must hold at least four.
void tag(std::vector<uint8_t>& v, const char* t) {
    v.insert(v.end(), t, t + 4);
}

// The defaults describe 16-bit stereo PCM at 48 kHz. A test changes single fields, and wav_file
// works out the dependent header values from them, so the header stays consistent with itself.
struct WavFormat {
    unsigned format = 1, channels = 2, bits = 16, rate = 48000;
    bool list_chunk = false; // an odd-sized chunk before the data
    bool data = true;
};

// A WAV file of interleaved samples (in the file's resolution).
std::vector<uint8_t> wav_file(const WavFormat& f, const std::vector<int32_t>& samples) {
    // The part after the RIFF size is built first, because that size counts everything behind it,
    // the WAVE tag included, and is known once the body is complete.
    std::vector<uint8_t> body;
    tag(body, "WAVE");
    tag(body, "fmt ");
    le(body, 16, 4);
    le(body, f.format, 2);
    le(body, f.channels, 2);
    le(body, f.rate, 4);
    // Bytes per second, then bytes per frame: for the defaults 48000 * 2 * 16 / 8 = 192000 and 2 *
    // 16 / 8 = 4.
    le(body, f.rate * f.channels * f.bits / 8, 4);
    le(body, f.channels * f.bits / 8, 2);
    le(body, f.bits, 2);
    if (f.list_chunk) {
        tag(body, "LIST");
        // The size says 3 although four bytes follow: RIFF pads a chunk to an even length and does
        // not count the pad. A reader that skips just three bytes looks for the data chunk one
        // byte too early.
        le(body, 3, 4);
        body.insert(body.end(), {'a', 'b', 'c', 0});
    }
    if (f.data) {
        tag(body, "data");
        // samples counts single values, not frames, so the channel count does not enter: 9600
        // values of 16 bits give 19200 bytes.
        le(body, uint32_t(samples.size() * f.bits / 8), 4);
        for (int32_t s : samples)
            le(body, uint32_t(s), int(f.bits / 8));
    }
    std::vector<uint8_t> file;
    tag(file, "RIFF");
    le(file, uint32_t(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The sample at frame i as a fraction of full scale; -20 dB gives an amplitude of 0.1. The caller
// scales it to the file's resolution. hz relates to the unit's sample rate, whatever rate the
// file's header names.
double sine(double level_db, double hz, size_t i) {
    return std::pow(10.0, level_db / 20.0) * std::sin(2 * std::numbers::pi * hz * double(i) / kSampleRate);
}

} // namespace

// The level values count 40 steps per dB below full scale: -10 dBFS is 400, -0.5 dBFS is 20 and
// -40 dBFS is 1600. Each pair uses different levels left and right, so swapped channels would
// fail.
TEST(LevelUnit, TonesReadTheirPeakLevelOnBothMeters) {
    struct Case {
        const char *left, *right;
        uint16_t peak_l, peak_r; // the level values the PC shows, peak and RMS alike
    } cases[] = {
        {"sine:-10", "sine:-20", 400, 800},
        {"sine:-20:1000", "sine:-10:440", 800, 400},
        {"sine:-6:12000", "sine:-40:440", 240, 1600},
        {"sine:-0.5:1000", "sine:-30:200", 20, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " / " + c.right);
        Options s = input(c.left, c.right);
        auto rms = make_rms_generator(s);
        for (const PcRecord& r : records(*rms, 40)) {
            EXPECT_EQ(r.word[0], c.peak_l);
            EXPECT_EQ(r.word[1], c.peak_r);
            EXPECT_EQ(rms_level(r.word[2]), c.peak_l); // a sine's RMS reads as its peak level
            EXPECT_EQ(rms_level(r.word[3]), c.peak_r);
            EXPECT_EQ(r.word[4], 0);
            EXPECT_EQ(r.word[5], 0);
            EXPECT_EQ(r.status, 0);
        }
        auto peak = make_peak_generator(s);
        for (const PcRecord& r : records(*peak, 40)) {
            EXPECT_EQ(r.word[0], c.peak_l);
            EXPECT_EQ(r.word[1], c.peak_r);
            EXPECT_EQ(r.word[2], 0); // not used by the peak meter
            EXPECT_EQ(r.word[3], 0);
            EXPECT_EQ(r.word[4], 0);
            EXPECT_EQ(r.word[5], 0);
        }
    }
}

// A tone's samples come from one period computed once. They are the samples of the tone's formula
// evaluated at each sample number: exactly so over the first seconds, and later within one step,
// where the formula at large sample numbers loses the last bits of its phase while the period
// keeps them; what the programs measure in each record is the same either way.
TEST(LevelUnit, AToneIsItsFormulaSampleBySampleAndMeasuresTheSameHoursOn) {
    struct Case {
        double level_db, hz;
        int bits;
    } cases[] = {
        {-20, 997, 16}, {-0.1, 997, 24}, {0, 1000, 24}, {-6.02, 440.5, 24}, {3, 19999, 16}, {-60, 1000.123456, 24},
    };
    // The reference calculates each sample from its number alone, with no state carried over, so
    // it can start at any position.
    auto formula = [](const Case& c, uint64_t n) {
        const double full = double(int64_t(1) << (c.bits - 1));
        // The range is one step longer on the negative side: 16 bits run from -32768 to 32767. The
        // +3 dB tone peaks near 46300 and is held at these limits.
        const int32_t hi = int32_t(full - 1), lo = -hi - 1;
        double cycles = c.hz * double(n) / kSampleRate;
        // Whole cycles are dropped before the sine is taken. Ten hours of 997 Hz are 35892000
        // cycles, which use 26 of a double's 53 bits and leave about 27 for the position within
        // the cycle.
        cycles -= std::floor(cycles);
        const double v = std::round(std::pow(10.0, c.level_db / 20.0) * std::sin(2 * std::numbers::pi * cycles) * full);
        return v >= hi ? hi : v <= lo ? lo : int32_t(v);
    };
    const uint64_t minute = 60ull * kSampleRate, hour = 60 * minute;
    for (const Case& c : cases) {
        ChannelSource src;
        src.kind = SourceKind::Sine;
        src.level_db = c.level_db;
        src.freq_hz = c.hz;
        for (uint64_t from : {uint64_t(0), minute, hour, 10 * hour}) {
            SCOPED_TRACE(std::to_string(c.hz) + " Hz " + std::to_string(c.level_db) + " dBFS " +
                         std::to_string(c.bits) + " bits at sample " + std::to_string(from));
            uint32_t noise = 0;
            std::vector<int32_t> got, want(kLevelRecordSamples);
            // Forty records in a row, each starting where the one before ended, so a slip where
            // the period or a record joins the next would show.
            for (uint64_t first = from; first < from + 40 * kLevelRecordSamples; first += kLevelRecordSamples) {
                render(src, first, kLevelRecordSamples, c.bits, 0, noise, got);
                ASSERT_EQ(got.size(), want.size());
                int off = 0;
                for (size_t i = 0; i < want.size(); ++i) {
                    want[i] = formula(c, first + i);
                    // The first sample that is more than one step away ends the test, which keeps
                    // one wrong phase from printing a failure for each sample after it.
                    ASSERT_LE(std::abs(got[i] - want[i]), 1) << "sample " << first + i;
                    off += got[i] != want[i];
                }
                if (from == 0) {
                    EXPECT_EQ(off, 0) << "record at sample " << first;
                }
                // Both sample rows go through the same measurement, so this compares what a record
                // would report. Single steps of difference are allowed in the samples but may not
                // change a reading.
                const Reading a = measure(got.data(), got.size(), c.bits), b = measure(want.data(), want.size(), c.bits);
                EXPECT_EQ(a.peak, b.peak);
                EXPECT_EQ(a.rms, b.rms);
                EXPECT_EQ(a.over, b.over);
            }
        }
    }
}

// The raw words are checked here without rms_level, so an error in that conversion cannot hide one
// in the record. A sine's RMS lies 3.01 dB under its peak, 120 steps of 1/40 dB: 400 + 120 = 520
// and 800 + 120 = 920.
TEST(LevelUnit, MinusTenDbfsSendsRmsWord520) {
    Options s = input("sine:-10", "sine:-20");
    auto rms = make_rms_generator(s);
    for (const PcRecord& r : records(*rms, 10)) {
        EXPECT_EQ(r.word[2], 520);
        EXPECT_EQ(r.word[3], 920);
    }
}

TEST(LevelUnit, SilenceNoiseAndTheResolutionOfEachProgram) {
    // Silence is below the scale on both meters; the peak word stays far from 65535, whose bar
    // fall would wrap around on the PC.
    Options s = input("silence", "silence");
    auto rms = make_rms_generator(s);
    for (const PcRecord& r : records(*rms, 5)) {
        EXPECT_EQ(r.word[0], kPeakSilence);
        EXPECT_EQ(r.word[1], kPeakSilence);
        EXPECT_EQ(r.word[2], 65535);
        // The conversion has to pass the silence word through unchanged; taking off the usual 120
        // steps would turn it into 65415.
        EXPECT_EQ(rms_level(r.word[3]), 65535);
    }
    // A -100 dBFS tone is below the 16-bit program's smallest step and 84 steps of the 24-bit one.
    s = input("sine:-100", "sine:-90");
    rms = make_rms_generator(s);
    for (const PcRecord& r : records(*rms, 5)) {
        // At 16 bits the amplitude is 32768 * 0.00001 = 0.33, so each sample rounds to zero and
        // the tone reads as silence.
        EXPECT_EQ(r.word[0], kPeakSilence);
        EXPECT_EQ(r.word[2], 65535);
        // -90 dBFS is an amplitude of 1.04 and rounds to 1. The meter therefore shows the level of
        // that one step, 20 * log10(1 / 32768) = -90.31 dB, times 40, and not 3600.
        EXPECT_EQ(r.word[1], 3612); // one step of 16 bits: -90.3 dB
    }
    s = input("sine:-100", "silence");
    auto peak = make_peak_generator(s);
    for (const PcRecord& r : records(*peak, 5)) {
        // The amplitude of 83.9 steps is rounded to 84, which moves the reading by about half a
        // unit; hence the tolerance.
        EXPECT_NEAR(r.word[0], 4000, 2);
        EXPECT_EQ(r.word[1], kPeakSilence);
    }
    // Uniform noise: the peak is its level, the RMS 1.76 dB (70 steps) lower.
    s = input("noise:-10", "noise:-30");
    rms = make_rms_generator(s);
    for (const PcRecord& r : records(*rms, 20)) {
        EXPECT_NEAR(r.word[0], 400, 1);
        EXPECT_NEAR(r.word[1], 1200, 1);
        // Uniform noise has an RMS of its peak divided by the root of 3, or -4.77 dB; against the
        // -3.01 dB of a sine that is 1.76 dB less, so 400 + 70 = 470. The wide tolerance, a
        // quarter of a dB, is for the chance in each record's samples.
        EXPECT_NEAR(rms_level(r.word[2]), 470, 10);
        EXPECT_NEAR(rms_level(r.word[3]), 1270, 10);
    }
    // The two channels' noise is not the same signal.
    s = input("noise:-10", "noise:-10");
    rms = make_rms_generator(s);
    // The RMS words are compared because both peaks come out near 400 in any case. Independent
    // channels may still round to the same word now and then, so a part of the 20 records has to
    // differ, not each one.
    int differ = 0;
    for (const PcRecord& r : records(*rms, 20))
        differ += r.word[2] != r.word[3];
    EXPECT_GT(differ, 5);
}

TEST(LevelUnit, OverloadsCountTheFullScaleSamples) {
    struct Case {
        const char* left;
        unsigned over;
        bool clipped; // the tone itself reaches full scale
    } cases[] = {{"sine:-20", 0, false},  {"sine:-20", 5, false}, {"silence", 5, false},
                 {"sine:-0.5", 0, false}, {"sine:+6", 0, true},   {"sine:+6", 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " over " + std::to_string(c.over));
        Options s = input(c.left, "sine:-20", c.over);
        // The loop runs over pointers to the two factory functions, so both programs meet the same
        // expectations with a fresh generator for each case.
        for (auto* make : {&make_rms_generator, &make_peak_generator}) {
            auto gen = make(s);
            for (const PcRecord& r : records(*gen, 10)) {
                if (c.clipped) {
                    // +6 dB is an amplitude of 1.995, so the sine is beyond full scale wherever it
                    // exceeds 0.501, which is 66.6 % of the time. Of the 2700 samples in 56.25 ms
                    // at 48 kHz that is about 1798; the limit leaves room for the phase.
                    EXPECT_GT(r.word[4], 1700); // two thirds of a +6 dB tone's samples clip
                    EXPECT_EQ(r.word[0], 0);
                } else {
                    // The count is exact: the -0.5 dBFS tone comes close to full scale but adds
                    // nothing to the overloads asked for.
                    EXPECT_EQ(r.word[4], c.over);
                }
                EXPECT_EQ(r.word[5], c.over);
                // The overloads are full-scale samples in both channels, so a single one lifts the
                // peak to 0 even over silence.
                if (c.over) {
                    EXPECT_EQ(r.word[0], 0);
                    EXPECT_EQ(r.word[1], 0);
                }
            }
        }
    }
}

TEST(LevelUnit, StatusCodesGoIntoByte25) {
    for (uint8_t code : {0, 4, 7, 3, 5, 15}) {
        Options s = input("sine:-10", "sine:-10", 0, code);
        for (auto* make : {&make_rms_generator, &make_peak_generator}) {
            auto gen = make(s);
            std::vector<uint8_t> rec = gen->next_record(0, Signal{});
            // The size must hold before byte 25 is read, so a short record ends the test here and
            // not in an access past its end.
            ASSERT_EQ(rec.size(), 27u);
            EXPECT_EQ(rec[25], code);
            EXPECT_EQ(pc_records(rec).at(0).status, code);
        }
    }
}

TEST(LevelUnit, RecordsAreFramedAndSummedAsThePcChecksThem) {
    Options s = input("noise:-3", "sine:-7.3:3000", 3, 7);
    for (auto* make : {&make_rms_generator, &make_peak_generator}) {
        auto gen = make(s);
        for (int i = 0; i < 50; ++i) {
            std::vector<uint8_t> r = gen->next_record(0, Signal{});
            ASSERT_EQ(r.size(), 27u);
            EXPECT_EQ(r[0], 255);
            unsigned sum = 0;
            // Bytes 1 to 25 carry four bits each and stay below 16, so none can be taken for the
            // 255 that starts a record. The last byte lies from 16 to 31: a sum of 37 gives 16 + 5
            // = 21.
            for (size_t k = 1; k < 26; ++k) {
                ASSERT_LT(r[k], 16);
                sum += r[k];
            }
            EXPECT_EQ(r[26], 16 + (sum & 15)); // not summed by the PC, so any sum checks
            std::vector<uint8_t> broken = r;
            // Flipping the lowest bit keeps the byte below 16 but changes the sum by one, so the
            // sum modulo 16 can no longer match and the record has to be rejected for its sum
            // alone.
            broken[3] ^= 1;
            EXPECT_FALSE(pc_records(broken).at(0).accepted);
        }
    }
}

TEST(LevelUnit, WavFilesPlayInALoop) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // 0.1 s of 16-bit stereo: left a 1 kHz square wave of half full scale, right a -20 dBFS tone.
    std::vector<int32_t> st;
    // 48 frames make one cycle at 48 kHz, so the 4800 frames hold 100 whole cycles and the loop
    // joins without a jump. The values are pushed left then right, the interleaving of a stereo
    // file.
    for (size_t i = 0; i < 4800; ++i) {
        st.push_back(i % 48 < 24 ? 16384 : -16384);
        st.push_back(int32_t(std::lround(sine(-20, 1000, i) * 32768)));
    }
    WavFormat f16;
    f16.list_chunk = true;
    std::string stereo = dir.file("stereo 16.wav", wav_file(f16, st));
    // 24-bit mono at 44.1 kHz (played at 48 kHz: the levels stay), -10 dBFS.
    std::vector<int32_t> mono;
    // The frequency is chosen as 10 * 48000 / 441, about 1088 Hz, so that exactly ten cycles fit
    // in 441 samples. A broken cycle at the join would disturb the level once per loop.
    for (size_t i = 0; i < 441; ++i) // ten cycles, so that the loop is seamless
        mono.push_back(int32_t(std::lround(sine(-10, 10.0 * kSampleRate / 441, i) * 8388608)));
    WavFormat f24;
    f24.channels = 1, f24.bits = 24, f24.rate = 44100;
    std::string mono24 = dir.file("mono24.wav", wav_file(f24, mono));

    // Without a channel number the left input takes channel 1 and the right one channel 2; ":2"
    // and ":1" cross them, so the expected levels swap. The mono file serves both inputs.
    struct Case {
        std::string left, right;
        uint16_t peak_l, peak_r, rms_l, rms_r; // as shown by the PC; 0: not checked
    } cases[] = {
        // A square wave's RMS reads 3 dB above its peak level: the RMS of a full-scale sine is 0 dB.
        {"wav:" + stereo, "wav:" + stereo, 241, 800, 120, 800},
        {"wav:" + stereo + ":2", "wav:" + stereo + ":1", 800, 241, 800, 120},
        {"wav:" + mono24, "wav:" + mono24, 400, 400, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left + " / " + c.right);
        Options s = input(c.left.c_str(), c.right.c_str());
        auto rms = make_rms_generator(s);
        for (const PcRecord& r : records(*rms, 30)) {
            EXPECT_EQ(r.word[0], c.peak_l);
            EXPECT_EQ(r.word[1], c.peak_r);
            // The square wave at half scale has peak and RMS both at -6.02 dB. The peak shows 6.02
            // * 40 = 241, while the RMS scale, where a sine reads its peak, shows 3.01 dB more:
            // 120.
            if (c.rms_l) {
                EXPECT_EQ(rms_level(r.word[2]), c.rms_l);
            }
            if (c.rms_r) {
                EXPECT_EQ(rms_level(r.word[3]), c.rms_r);
            }
        }
        auto peak = make_peak_generator(s);
        for (const PcRecord& r : records(*peak, 30)) {
            EXPECT_EQ(r.word[0], c.peak_l);
            EXPECT_EQ(r.word[1], c.peak_r);
        }
    }
}

TEST(LevelUnit, BrokenOrOtherWavFilesAreRefused) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::vector<int32_t> some(200, 1000);
    auto with = [&](void (*set)(WavFormat&)) {
        WavFormat f;
        set(f);
        return wav_file(f, some);
    };
    std::vector<uint8_t> header_only = wav_file(WavFormat{}, some);
    header_only.resize(12);
    std::vector<uint8_t> cut_fmt = wav_file(WavFormat{}, some);
    cut_fmt.resize(30);
    std::vector<uint8_t> not_riff = wav_file(WavFormat{}, some);
    not_riff[0] = 'X';
    // A FIFO would hold kivunit until someone writes to it, /dev/zero would fill the memory.
    const std::string fifo = dir.path() + "/fifo.wav", zero = dir.path() + "/zero.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    struct Case {
        std::string text, want; // a part of the message
    } cases[] = {
        {"wav:" + dir.path() + "/missing.wav", "No such file"},
        {"wav:" + dir.path(), "Is a directory"},
        {"wav:" + fifo, fifo + ": Not a regular file"},
        {"wav:" + zero, zero + ": Not a regular file"},
        {"wav:" + dir.file("text.wav", {'h', 'e', 'l', 'l', 'o'}), "not a WAV file"},
        {"wav:" + dir.file("notriff.wav", not_riff), "not a WAV file"},
        {"wav:" + dir.file("header.wav", header_only), "no fmt chunk"},
        {"wav:" + dir.file("cutfmt.wav", cut_fmt), "fmt chunk is cut short"},
        {"wav:" + dir.file("8bit.wav", with([](WavFormat& f) { f.bits = 8; })), "8-bit samples"},
        {"wav:" + dir.file("32bit.wav", with([](WavFormat& f) { f.bits = 32; })), "32-bit samples"},
        {"wav:" + dir.file("float.wav", with([](WavFormat& f) { f.format = 3, f.bits = 32; })),
         "format 3 is not PCM"},
        {"wav:" + dir.file("3ch.wav", with([](WavFormat& f) { f.channels = 3; })), "3 channels"},
        {"wav:" + dir.file("nodata.wav", with([](WavFormat& f) { f.data = false; })), "no data chunk"},
        {"wav:" + dir.file("empty.wav", wav_file(WavFormat{}, {})), "holds no samples"},
        {"wav:" + dir.file("mono.wav", with([](WavFormat& f) { f.channels = 1; })) + ":2",
         "mono: it has no channel 2"},
        {"wav:", "no file named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string arg = c.text;
        char prog[] = "kivunit", opt[] = "--left";
        char* argv[] = {prog, opt, arg.data()};
        Options o;
        std::string error;
        EXPECT_FALSE(parse_args(3, argv, o, error));
        EXPECT_NE(error.find(c.want), std::string::npos) << error;
        EXPECT_EQ(o.level.left.text, "sine:-20"); // the input stays as it was
        std::string reply;
        EXPECT_EQ(apply_command("left " + c.text, o, reply), Command::Error);
        EXPECT_NE(reply.find(c.want), std::string::npos) << reply;
        EXPECT_EQ(o.level.left.kind, SourceKind::Sine);
    }
}

TEST(LevelUnit, OptionsAndCommandsSetTheInput) {
    // Arrays and not literals, because argv's elements are pointers to non-const characters. The
    // options are given in pairs after the program name, nine entries in all.
    char prog[] = "kivunit", a1[] = "--left", a2[] = "sine:-6:440", a3[] = "--right", a4[] = "noise:-30",
         a5[] = "--over", a6[] = "3", a7[] = "--status", a8[] = "7";
    char* argv[] = {prog, a1, a2, a3, a4, a5, a6, a7, a8};
    Options o;
    std::string error;
    ASSERT_TRUE(parse_args(9, argv, o, error)) << error;
    EXPECT_EQ(o.level.left.kind, SourceKind::Sine);
    EXPECT_EQ(o.level.left.level_db, -6.0);
    EXPECT_EQ(o.level.left.freq_hz, 440.0);
    EXPECT_EQ(o.level.right.kind, SourceKind::Noise);
    EXPECT_EQ(o.level.over, 3u);
    EXPECT_EQ(o.chstatus.status, 7);

    // The lines act on the same settings one after another, so their order matters: the last
    // accepted line for each value decides what is checked after the loop. The refused ones
    // include values just outside a limit, such as 24000 Hz, half the sample rate, status 16 and
    // over 2701.
    struct Case {
        const char* line;
        Command want;
    } cases[] = {
        {"left sine:-6", Command::Done},
        {"right silence", Command::Done},
        {"left  sine:-3:1000 ", Command::Done},
        {"status 7", Command::Done},
        {"status 0", Command::Done},
        {"over 5", Command::Done},
        {"status", Command::Done},
        {"left", Command::Error},
        {"left sine", Command::Error},
        {"left sine:x", Command::Error},
        {"left sine:-6:0", Command::Error},
        {"left sine:-6:24000", Command::Error},
        {"left sine:+21", Command::Error},
        {"left tone:-6", Command::Error},
        {"left silence:1", Command::Error},
        {"right noise", Command::Error},
        {"status 16", Command::Error},
        {"status -1", Command::Error},
        {"status x", Command::Error},
        {"status 1 2", Command::Error},
        {"over -1", Command::Error},
        {"over 2701", Command::Error},
        {"over 5 6", Command::Error},
        {"over", Command::Error},
    };
    for (const Case& c : cases) {
        std::string reply;
        EXPECT_EQ(apply_command(c.line, o, reply), c.want) << c.line << ": " << reply;
    }
    // The failed commands changed nothing.
    EXPECT_EQ(o.level.left.text, "sine:-3:1000");
    EXPECT_EQ(o.level.right.text, "silence");
    EXPECT_EQ(o.level.over, 5u);
    EXPECT_EQ(o.chstatus.status, 0);
    std::string reply;
    // The command without a value reports the settings, so the reply also shows that the stored
    // text has lost the extra spaces typed around it.
    apply_command("status", o, reply);
    EXPECT_NE(reply.find("left sine:-3:1000, right silence, over 5"), std::string::npos) << reply;

    // A file name with spaces is the rest of the command line.
    TempDir dir;
    std::string wav = dir.file("a b.wav", wav_file(WavFormat{}, std::vector<int32_t>(96, 100)));
    EXPECT_EQ(apply_command("right wav:" + wav, o, reply), Command::Done) << reply;
    EXPECT_EQ(o.level.right.kind, SourceKind::Wav);
    // No channel was named, so the right input took channel 2 of the stereo file.
    EXPECT_NE(reply.find("channel 2 of 2, 16 bit, 48000 Hz"), std::string::npos) << reply;
}

TEST(LevelUnit, ACommandChangesTheRunningProgramsRecords) {
    constexpr LineMode kDownload{19200, 8, 2, 'n'}, kRecords{4800, 8, 1, 'n'}, kReset{0, 8, 2, 'n'};
    Options opt;
    Timeline tl;
    // The unit is given the same settings object that the commands below change; that is how a
    // command reaches a program already running.
    Unit u{opt, tl};
    std::string reply;
    ASSERT_EQ(apply_command("left sine:-10", opt, reply), Command::Done);
    // The link's start in simulated time: download mode, a reset of 56 ms, download mode again,
    // the program 56 ms later, then the switch to the record mode. The unit sees line modes and
    // bytes with their times, so the order and the spacing are part of the test.
    u.line(kDownload, 1.0);
    u.line(kReset, 1.0);
    u.line(kDownload, 1.056);
    u.received(RmsImage.bytes, RmsImage.length, 1.112);
    u.line(kRecords, 1.168);
    std::vector<uint8_t> before, after;
    // Half a millisecond per tick is finer than the 2.08 ms a byte takes at 4800 baud. The 0.53 s
    // hold 9.4 records of 56.25 ms, so at least eight whole ones are expected with some time left
    // for the start.
    for (double t = 1.168; t < 1.7; t += 0.0005) {
        std::vector<uint8_t> b = u.tick(t);
        before.insert(before.end(), b.begin(), b.end());
    }
    ASSERT_EQ(apply_command("left sine:-6", opt, reply), Command::Done);
    ASSERT_EQ(apply_command("status nolock", opt, reply), Command::Done); // 7
    for (double t = 1.7; t < 2.2; t += 0.0005) {
        std::vector<uint8_t> b = u.tick(t);
        after.insert(after.end(), b.begin(), b.end());
    }
    std::vector<PcRecord> r0 = pc_records(before), r1 = pc_records(after);
    ASSERT_GE(r0.size(), 8u);
    ASSERT_GE(r1.size(), 8u);
    for (const PcRecord& r : r0) {
        EXPECT_TRUE(r.accepted);
        EXPECT_EQ(r.word[0], 400);
        EXPECT_EQ(r.status, 0);
    }
    // The record on the line when the command came still has the old values.
    for (size_t i = 1; i < r1.size(); ++i) {
        EXPECT_TRUE(r1[i].accepted);
        EXPECT_EQ(r1[i].word[0], 240);
        EXPECT_EQ(rms_level(r1[i].word[2]), 240);
        // The right channel was never set, so it keeps its -20 dBFS through the change on the
        // left.
        EXPECT_EQ(r1[i].word[1], 800);
        EXPECT_EQ(r1[i].status, 7);
    }
}
