// The RMS and peak meters' record parser: any stream; a record is accepted exactly when its
// framing and check nibble are right. The first two bytes choose the meter settings.
#include "fuzz/fuzz_check.h"
#include "fuzz/meter_params.h"
#include "link/level_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const MeterParams p = fuzz::meter_params(data);
    LevelRMSState rms;
    LevelMeterState peak;
    fuzz::RecordFraming framing(kCheckPos, kMaxPos);
    for (size_t i = 2; i < size; ++i) {
        const bool want = framing.take(data[i]);
        const bool rms_took = level_rms_byte(rms, data[i], p);
        const bool peak_took = level_peak_byte(peak, data[i], p);
        FUZZ_CHECK(rms_took == want);
        FUZZ_CHECK(peak_took == want);
        if (rms_took) peak_fall(rms, 2);
        if (peak_took) peak_fall(peak, 2);
        FUZZ_CHECK(rms.bytenum <= kMaxPos && peak.bytenum <= kMaxPos);
    }
    return 0;
}
