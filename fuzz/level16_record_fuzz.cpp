// meterlab's 16-bit record parser: any stream; a record is accepted exactly when its framing and
// check nibble are right. The first two bytes choose the settings.
#include "fuzz/fuzz_check.h"
#include "fuzz/meter_params.h"
#include "meterlab/level16_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const MeterParams p = fuzz::meter_params(data);
    LevelMeterState s;
    fuzz::RecordFraming framing(kLevel16CheckPos, kMaxPos);
    for (size_t i = 2; i < size; ++i) {
        const bool want = framing.take(data[i]);
        const bool took = level16_byte(s, data[i], p);
        FUZZ_CHECK(took == want);
        if (took) peak_fall(s, 2);
    }
    return 0;
}
