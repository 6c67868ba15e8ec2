// The unit's modifier program: input records out, output records in, checked and logged.
#include "unit/modifier_program.h"

#include "unit/options.h"
#include "unit/timeline.h"

#include <cstring>
#include <string>

namespace unit {

std::vector<uint8_t> modifier_record(const uint8_t blocks[2][kCsBytes], uint8_t status) {
    std::vector<uint8_t> n;
    n.reserve(97);
    for (int g = 0; g < 24; ++g) {
        const uint8_t* b = blocks[g % 2] + 2 * (g / 2);
        for (int i = 0; i < 2; ++i) {
            n.push_back(uint8_t(b[i] & 0x0F));
            n.push_back(uint8_t(b[i] >> 4));
        }
    }
    n.push_back(uint8_t(status & 0x0F));
    return nibble_record(n);
}

OutputBlocks split_output_record(const uint8_t record[kOutRecord]) {
    OutputBlocks o{};
    uint8_t rotated[2][kCsBytes];
    uint8_t sum = 0;
    for (int i = 0; i < kOutRecord - 1; ++i) {
        sum = uint8_t(sum + record[i]);
        rotated[(i / 2) % 2][2 * (i / 4) + i % 2] = record[i];
    }
    // Received byte k holds bits 1 ... 7 of block byte k and, on top, bit 0 of byte k + 1.
    for (int sf = 0; sf < 2; ++sf)
        for (int k = 0; k < kCsBytes; ++k)
            o.cs[sf][k] = uint8_t((rotated[sf][k] << 1) | (rotated[sf][(k + kCsBytes - 1) % kCsBytes] >> 7));
    o.sum_ok = sum == record[kOutRecord - 1];
    return o;
}

std::vector<uint8_t> ModifierRecords::next_record(double, const Signal& signal) {
    sending_ = true;
    const ChStatusInput& in = opt_.chstatus;
    uint8_t status = in.status;
    if (status == 0) status = !signal.lock ? 7 : signal.status;
    return modifier_record(opt_.loop && have_good_ ? good_ : in.cs, status);
}

void ModifierRecords::received(const uint8_t* data, size_t n, double t) {
    // Before the first record only the PC's four zero bytes come; they are no output record.
    if (!sending_) return;
    for (size_t i = 0; i < n; ++i) {
        pending_.push_back(data[i]);
        if (pending_.size() == size_t(kOutRecord)) output_record(t);
    }
}

void ModifierRecords::output_record(double t) {
    const OutputBlocks o = split_output_record(pending_.data());
    pending_.clear();
    if (tl_) {
        Event e(t, "outcs");
        e.hex("sf1", o.cs[0], kCsBytes).hex("sf2", o.cs[1], kCsBytes).boolean("sum_ok", o.sum_ok);
        // Professional blocks carry their CRCC in byte 23.
        if (o.cs[0][0] & 0x01) e.boolean("crc1_ok", o.cs[0][23] == cs_crcc(o.cs[0]));
        if (o.cs[1][0] & 0x01) e.boolean("crc2_ok", o.cs[1][23] == cs_crcc(o.cs[1]));
        tl_->write(e);
    }
    if (!o.sum_ok) return;
    if (report_ && (!have_last_ || std::memcmp(last_, o.cs, sizeof last_) != 0)) {
        std::fprintf(report_, "outcs sf1 %s sf2 %s\n", cs_hex(o.cs[0]).c_str(), cs_hex(o.cs[1]).c_str());
        std::fflush(report_);
    }
    std::memcpy(last_, o.cs, sizeof last_);
    have_last_ = true;
    std::memcpy(good_, o.cs, sizeof good_);
    have_good_ = true;
}

} // namespace unit
