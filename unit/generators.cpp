// Which record generator each booted program runs.
#include "unit/generators.h"

#include "link/dsp_programs.h"
#include "unit/analyser_program.h"
#include "unit/chstatus_program.h"
#include "unit/level16_records.h"
#include "unit/level_records.h"
#include "unit/modifier_program.h"
#include "unit/options.h"

namespace unit {

std::unique_ptr<RecordGenerator> make_generator(uint16_t program) {
    static const Options defaults;
    return make_generator(program, defaults);
}

std::unique_ptr<RecordGenerator> make_generator(uint16_t program, const Options& options) {
    switch (program) {
    case dsp::kRms: return make_rms_generator(options);                  // 26 bytes after the sync
    case dsp::kPeak: return make_peak_generator(options);                // 26 bytes after the sync
    case dsp::kAnalyser: return make_analyser_generator(options);       // 25 bytes after the sync
    case dsp::kChStatus: return std::make_unique<ChStatusRecords>(options.chstatus); // 202 items after the sync
    case dsp::kModifier: return std::make_unique<ModifierRecords>(options); // 98 items after the sync
    case kMeterlabProgram: return make_level16_generator(options);       // 18 bytes after the sync
    default: return nullptr;
    }
}

} // namespace unit
