// kivunit's unit without a pty: a line whose settings and bytes the test gives, ticked every 0.5 ms.
#pragma once

#include "link/images.h"
#include "unit/unit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unit_fake {

using namespace unit;

constexpr LineMode kDownload{19200, 8, 2, 'n'}, kRecords{4800, 8, 1, 'n'}, kReset{0, 8, 2, 'n'};

struct FakeLine {
    Options opt;
    Timeline tl; // no file
    Unit u{opt, tl};
    // Bytes sent and the time of the first, ticking every 0.5 ms over [from, to).
    size_t bytes = 0;
    double first = -1, last = -1;
    std::vector<uint8_t> out; // every byte sent
    void ticks(double from, double to) {
        for (double t = from; t < to; t += 0.0005) {
            std::vector<uint8_t> sent = u.tick(t);
            size_t n = sent.size();
            if (n && first < 0) first = t;
            if (n) last = t;
            bytes += n;
            out.insert(out.end(), sent.begin(), sent.end());
        }
    }
    // A command as it comes on standard input.
    void command(const std::string& line) {
        std::string reply;
        ASSERT_EQ(apply_command(line, opt, reply), Command::Done) << line << ": " << reply;
    }
    // Reset pulse at t, the program's stream 0.112 s later, the switch to 4800 baud after 56 ms more.
    double boot(const DspImage& image, double t) {
        u.line(kDownload, t);
        u.line(kReset, t);
        u.line(kDownload, t + 0.056);
        u.received(image.bytes, image.length, t + 0.112);
        u.line(kRecords, t + 0.168);
        return t + 0.168;
    }
};

} // namespace unit_fake

using namespace unit_fake;
