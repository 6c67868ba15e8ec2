// The seven DSP programs, framed into boot streams at compile time.
#include "link/images.h"

#include "link/boot_stream.h"
#include "link/dsp_programs.h"

namespace {

// Word counts as in the programs these stand in for, so that download times are alike.
constexpr auto kIdle = boot::frame(dsp::program<19>(dsp::kIdle));
constexpr auto kTest = boot::frame(dsp::program<54>(dsp::kTest));
constexpr auto kRms = boot::frame(dsp::program<437>(dsp::kRms));
constexpr auto kChStatus = boot::frame(dsp::program<320>(dsp::kChStatus));
constexpr auto kPeak = boot::frame(dsp::program<387>(dsp::kPeak));
constexpr auto kAnalyser = boot::frame(dsp::program<418>(dsp::kAnalyser));
constexpr auto kModifier = boot::frame(dsp::program<338>(dsp::kModifier));

static_assert(kRms.size() == 881 && kIdle.size() == 45);

} // namespace

const DspImage IdleImage{kIdle.data(), uint16_t(kIdle.size())};
const DspImage TestImage{kTest.data(), uint16_t(kTest.size())};
const DspImage RmsImage{kRms.data(), uint16_t(kRms.size())};
const DspImage ChStatusImage{kChStatus.data(), uint16_t(kChStatus.size())};
const DspImage PeakImage{kPeak.data(), uint16_t(kPeak.size())};
const DspImage AnalyserImage{kAnalyser.data(), uint16_t(kAnalyser.size())};
const DspImage ModifierImage{kModifier.data(), uint16_t(kModifier.size())};
