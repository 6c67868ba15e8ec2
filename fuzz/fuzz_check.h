// What the fuzz targets share: a finding stops the run at once, with its reason on stderr, so
// libFuzzer and the replay runner both report it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);   \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// The framing of the unit's records, stated apart from the parsers: a sync byte 0xFF starts a
// record (a stream's first byte counts as following one); the bytes after it are numbered from 1;
// the record is accepted on byte number check_pos when that byte's low nibble equals the low
// nibble of the sum of the bytes below 0x10 since the sync, the check byte itself included when
// it is below 0x10, and when no byte numbered below check_pos was 0x10 or more (each carries a
// nibble). The number stops at limit, so a record without its next sync is never accepted twice.
class RecordFraming {
public:
    RecordFraming(int check_pos, int limit) : check_pos_(check_pos), limit_(limit) {}
    // true when b completes a record that must be accepted.
    bool take(uint8_t b) {
        if (b == 0xFF) {
            number_ = 0;
            small_sum_ = 0;
            garbled_ = false;
            return false;
        }
        if (number_ < limit_) ++number_;
        if (b < 0x10) small_sum_ += b;
        else if (number_ < check_pos_) garbled_ = true;
        return number_ == check_pos_ && !garbled_ && (b & 0x0F) == (small_sum_ & 0x0F);
    }

private:
    int check_pos_, limit_;
    int number_ = 0;
    unsigned small_sum_ = 0;
    bool garbled_ = false;
};

} // namespace fuzz
