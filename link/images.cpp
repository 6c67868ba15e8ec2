// The seven DSP programs, framed into boot streams at compile time.
#include "link/images.h"

#include "link/boot_stream.h"
#include "link/dsp_programs.h"

namespace {

// One of our programs at its length, framed.
template <uint16_t Program> constexpr auto framed() {
    // The length is a template argument, so a number without a program yields 0 words and fails to
    // compile.
    return boot::frame(dsp::program<dsp::program_words(Program)>(Program));
}

// The dsp:: name is the program's number, the name here its framed stream.
constexpr auto kIdle = framed<dsp::kIdle>();
constexpr auto kTest = framed<dsp::kTest>();
constexpr auto kRms = framed<dsp::kRms>();
constexpr auto kChStatus = framed<dsp::kChStatus>();
constexpr auto kPeak = framed<dsp::kPeak>();
constexpr auto kAnalyser = framed<dsp::kAnalyser>();
constexpr auto kModifier = framed<dsp::kModifier>();

// Two bytes per word plus 7 for the frame: 437 words give 881 bytes, 19 give 45.
static_assert(kRms.size() == 881 && kIdle.size() == 45);

} // namespace

// The image only points at the bytes, which live as long as the program does.
const DspImage IdleImage{kIdle.data(), uint16_t(kIdle.size())};
const DspImage TestImage{kTest.data(), uint16_t(kTest.size())};
const DspImage RmsImage{kRms.data(), uint16_t(kRms.size())};
const DspImage ChStatusImage{kChStatus.data(), uint16_t(kChStatus.size())};
const DspImage PeakImage{kPeak.data(), uint16_t(kPeak.size())};
const DspImage AnalyserImage{kAnalyser.data(), uint16_t(kAnalyser.size())};
const DspImage ModifierImage{kModifier.data(), uint16_t(kModifier.size())};
