// The boot loader's checks, byte by byte.
#include "unit/boot_loader.h"

#include "link/boot_stream.h"

#include <cstdio>

namespace unit {

void BootLoader::restart() {
    state_ = State::Waiting;
    bytes_.clear();
    words_.clear();
    announced_ = 0;
    reason_.clear();
}

BootLoader::State BootLoader::fail(const std::string& why) {
    state_ = State::Failed;
    reason_ = why;
    return state_;
}

BootLoader::State BootLoader::feed(uint8_t byte, const LineMode& m) {
    if (state_ == State::Done || state_ == State::Failed) return state_;
    if (!is_download_format(m)) {
        // At any other rate or format the loader's receiver sees no valid characters.
        char why[64];
        snprintf(why, sizeof why, "line %u %d%c%d", unsigned(m.baud), m.bits, m.parity == 'n' ? 'N' : 'P', m.stop);
        return fail(why);
    }
    if (bytes_.empty()) mode_ = m;
    else if (!(m == mode_))
        return fail("mode changed during the stream");
    bytes_.push_back(byte);
    state_ = State::Loading;
    if (bytes_.size() == 4) {
        announced_ = boot::header_words(bytes_.data());
        if (announced_ == 0) return fail("header");
    }
    if (announced_ == 0 || bytes_.size() < boot::stream_size(announced_)) {
        // The first byte already tells a stream from noise.
        if (bytes_.size() == 1 && byte != 0xFF) return fail("header");
        return state_;
    }
    words_.assign(announced_, 0);
    boot::Parsed p = boot::parse(bytes_.data(), bytes_.size(), words_.data());
    if (p.check != boot::Check::Ok) {
        words_.clear();
        return fail(boot::check_text(p.check));
    }
    state_ = State::Done;
    return state_;
}

} // namespace unit
