// kivunit's live input: the device names, the sample formats, and a capture through ALSA's file
// plugin measured as the level programs measure it.
#include "tests/link/alsa_file_device.h"
#include "tests/link/test_support.h"
#include "unit/level_signal.h"
#include "unit/live_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A number after the last colon is taken as the channel and cut from the device name. Without one
// the channel stays 0, meaning none was named. ALSA's own commas and equals signs pass through
// untouched. The refused texts cover an empty name, with or without a channel, and the channels 0
// and 65.
TEST(LiveCapture, DeviceNamesAndChannels) {
    struct Case {
        const char* text;
        bool ok;
        const char* device;
        int channel;
    } cases[] = {
        {"hw:1,0", true, "hw:1,0", 0},
        {"plughw:CARD=Device,DEV=0", true, "plughw:CARD=Device,DEV=0", 0},
        {"hw:1,0:2", true, "hw:1,0", 2},
        {"default", true, "default", 0},
        {"kivtone:1", true, "kivtone", 1},
        {"hw:1", true, "hw", 1}, // a trailing number is the channel: write hw:1,0
        {":2", false, "", 0},
        {"dev:0", false, "", 0},
        {"dev:65", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        unit::LiveDevice s;
        std::string error;
        EXPECT_EQ(unit::parse_live_device(c.text, s, error), c.ok) << c.text;
        // For refused text only the return value is compared, because the device and channel mean
        // nothing then.
        if (!c.ok) continue;
        EXPECT_EQ(s.device, c.device) << c.text;
        EXPECT_EQ(s.channel, c.channel) << c.text;
    }
}

// The formats are scaled to one signed 24-bit range. A 16-bit sample moves up by 8 bits, so 0x7FFF
// gives 32767 * 256 = 8388352, just short of the 24-bit maximum 8388607. A 32-bit sample loses its
// low 8 bits, so 0x000000FF gives 0 and 0x00000100 gives 1.
TEST(LiveCapture, FormatsBecome24BitSamples) {
    struct Case {
        unit::LiveFormat format;
        // Little-endian bytes, left sample first. S24 carries its three bytes in a four-byte slot,
        // while S24_3 packs them without a gap: 01 00 80 is 0x800001, that is -8388607.
        std::vector<uint8_t> frame; // one stereo frame
        int32_t left, right;
    } cases[] = {
        {unit::LiveFormat::S16, {0xFF, 0x7F, 0x00, 0x80}, 8388352, -8388608},
        {unit::LiveFormat::S32, {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80}, 8388607, -8388608},
        {unit::LiveFormat::S32, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}, 0, 1}, // low byte dropped
        {unit::LiveFormat::S24, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80, 0xFF}, 8388607, -8388608},
        {unit::LiveFormat::S24_3, {0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x80}, 8388607, -8388607},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> l, r;
        // One frame of two channels. The channel to extract counts from 1, so 1 is left and 2 is
        // right.
        unit::deinterleave(c.frame.data(), 1, 2, 1, c.format, l);
        unit::deinterleave(c.frame.data(), 1, 2, 2, c.format, r);
        // Ends the test before l[0] is read if nothing came out.
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0], c.left) << unit::format_name(c.format);
        EXPECT_EQ(r[0], c.right) << unit::format_name(c.format);
    }
}

TEST(LiveCapture, AMissingDeviceIsRefusedWithTheReason) {
    alsatest::install_file_devices();
    unit::ChannelSource src;
    std::string error;
    EXPECT_FALSE(unit::parse_source("alsa:kivnosuchdevice", false, src, error));
    // The match ends at the colon and space, so the test does not depend on the wording of the
    // reason that follows.
    EXPECT_NE(error.find("alsa:kivnosuchdevice: cannot open it for capture: "), std::string::npos) << error;
    EXPECT_EQ(src.kind, unit::SourceKind::Sine); // left as it was
}

// Waits until the channel has delivered at least n samples and returns them.
std::vector<int32_t> collect(unit::ChannelSource& src, size_t n) {
    // Whole parts are appended, so the result can be longer than n. If the 10 s run out first, it
    // is whatever has arrived by then.
    std::vector<int32_t> all, part;
    uint32_t noise = 1;
    linktest::wait_for(
        [&] {
            unit::render(src, 0, 0, 24, 0, noise, part);
            all.insert(all.end(), part.begin(), part.end());
            return all.size() >= n;
        },
        10000);
    return all;
}

// The device name carries no channel, so the flag given to parse_source picks it: false gives
// channel 1, true gives channel 2. The two channels have different peaks, so swapped or mixed
// channels would fail the readings at the end.
TEST(LiveCapture, ATonePlayedThroughAlsaReadsItsLevels) {
    alsatest::install_file_devices();
    unit::ChannelSource left, right;
    std::string error;
    ASSERT_TRUE(unit::parse_source("alsa:kivtone", false, left, error)) << error;
    ASSERT_TRUE(unit::parse_source("alsa:kivtone", true, right, error)) << error;
    EXPECT_EQ(left.live, right.live); // one capture for both inputs
    EXPECT_EQ(left.live->rate(), 48000);
    EXPECT_EQ(left.live_channel, 1);
    EXPECT_EQ(right.live_channel, 2);
    EXPECT_FALSE(left.live->has_channel_status()); // a file has no receiver
    // At 48000 samples a second, 4800 samples are a tenth of a second. The left input is read to
    // its end before the right one starts, although they share one capture.
    std::vector<int32_t> l = collect(left, 4800), r = collect(right, 4800);
    EXPECT_EQ(unit::measure(l.data(), l.size(), 24).peak, 400);
    EXPECT_EQ(unit::measure(r.data(), r.size(), 24).peak, 800);
}

// The order matters: samples must flow before the stall, the overrun must be counted after it, and
// fresh samples must then still arrive with the expected peak.
TEST(LiveCapture, AStalledReaderCountsAnOverrunAndGoesOn) {
    alsatest::install_file_devices();
    unit::ChannelSource src;
    std::string error;
    ASSERT_TRUE(unit::parse_source("alsa:kivover", false, src, error)) << error;
    // Shows that the capture is running before it is held up; the samples themselves are not
    // needed.
    collect(src, 2400);
    // Longer than the half second the device buffers.
    src.live->stall_for_ms(900);
    EXPECT_TRUE(linktest::wait_for([&] { return src.live->overruns() >= 1; }, 10000));
    std::vector<int32_t> after = collect(src, 4800);
    EXPECT_EQ(unit::measure(after.data(), after.size(), 24).peak, 0); // full-scale bursts go on
    EXPECT_EQ(unit::live_status(0), 0);
}

} // namespace
