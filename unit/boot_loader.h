// The unit's serial boot loader: after a reset it takes one boot stream in the download format and
// checks count, sum and terminator; anything else leaves it silent until the next reset.
#pragma once

#include "unit/line_mode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace unit {

class BootLoader {
public:
    enum class State { Waiting, Loading, Done, Failed };

    // After a reset: ready for a new stream.
    void restart();
    // One byte as it arrived on a line with mode m; returns the state after it.
    State feed(uint8_t byte, const LineMode& m);

    State state() const { return state_; }
    size_t received() const { return bytes_.size(); }
    const std::vector<uint16_t>& words() const { return words_; } // when Done
    size_t announced_words() const { return announced_; }
    const std::string& reason() const { return reason_; } // when Failed
    const LineMode& mode() const { return mode_; }        // the mode of the first byte

private:
    State fail(const std::string& why);

    State state_ = State::Waiting;
    std::vector<uint8_t> bytes_;
    std::vector<uint16_t> words_;
    size_t announced_ = 0;
    std::string reason_;
    LineMode mode_;
};

} // namespace unit
