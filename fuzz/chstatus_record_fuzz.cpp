// The channel status display's record parser: any stream; a record is accepted exactly when its
// framing and check nibble are right, and what it hands on holds only what the nibbles carried.
#include "chstatus/chstatus_record.h"
#include "fuzz/fuzz_check.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChStatusParser parser;
    fuzz::RecordFraming framing(CHREC_LENGTH - 1, CHREC_LIMIT);
    std::vector<uint8_t> since_sync;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == CHREC_SYNC) since_sync.clear();
        else since_sync.push_back(data[i]);
        const bool want = framing.take(data[i]);
        ChStatusRecord record;
        const bool took = ChStatus_RecByte(parser, data[i], &record) == 1;
        FUZZ_CHECK(took == want);
        if (!took) continue;
        // The sample-period count: nibbles 193 ... 200, least significant first.
        uint32_t count = 0;
        for (int n = 200; n >= 193; --n) count = count * 16 + (since_sync[size_t(n - 1)] & 0x0F);
        if (count != 0) FUZZ_CHECK(record.count == count);
        FUZZ_CHECK(record.count != 0);
        FUZZ_CHECK(record.Error < 16);
    }
    return 0;
}
