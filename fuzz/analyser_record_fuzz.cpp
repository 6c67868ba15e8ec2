// The analyser's record parser and the steps of accepted records: any stream; a record is
// accepted exactly when its framing and check nibble are right, and the recording's step never
// leaves its buffer.
#include "analyser/analyser_record.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/meter_params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const MeterParams p = fuzz::meter_params(data);
    reset_analyser_live();
    analyser = AnalyserState{};
    AnalyserLive& s = analyser_rx;
    start_live(s);
    fuzz::RecordFraming framing(kAnCheckPos, kAnMaxPos);
    for (size_t i = 2; i < size; ++i) {
        const bool want = framing.take(data[i]);
        const bool took = analyser_byte(s, data[i], p);
        FUZZ_CHECK(took == want);
        if (!took) continue;
        accept_record(s, s.m.peaklefthi, s.m.peakrighthi, s.rectime);
        peak_fall(s.m, 2);
        FUZZ_CHECK(s.laststep <= kLastStep);
    }
    return 0;
}
