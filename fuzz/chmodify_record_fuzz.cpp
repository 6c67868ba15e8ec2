// The channel status modifier's record parser: any stream; a record is accepted exactly when its
// framing and check nibble are right, and its blocks are the nibbles it carried.
#include "chstatus/chmodify_record.h"
#include "chstatus/chstatus_record.h"
#include "fuzz/fuzz_check.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChModifyParser parser;
    fuzz::RecordFraming framing(CMREC_LENGTH - 1, CHREC_LIMIT);
    std::vector<uint8_t> since_sync;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == CHREC_SYNC) since_sync.clear();
        else since_sync.push_back(data[i]);
        const bool want = framing.take(data[i]);
        ChModifyRecord record;
        const bool took = ChModify_RecByte(parser, data[i], &record) == 1;
        FUZZ_CHECK(took == want);
        if (!took) continue;
        // Groups of four nibbles alternate between the subframes, two bytes each, low nibble first.
        for (int n = 0; n < 96; n += 2) {
            const int sf = (n / 4) % 2, byte = (n / 8) * 2 + (n % 4) / 2;
            const uint8_t value = uint8_t((since_sync[size_t(n)] & 0x0F) | (since_sync[size_t(n + 1)] & 0x0F) << 4);
            FUZZ_CHECK(record.blocks[sf][byte] == value);
        }
        FUZZ_CHECK(record.Error < 16);
    }
    return 0;
}
