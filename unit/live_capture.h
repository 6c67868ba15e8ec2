// A sound card's capture as the signal the unit measures: the device is read on its own thread
// into a ring buffer per channel; the record programs take what arrived since their last record.
// The card's channel status ("IEC958 Capture Default") and lock state, where it reports them,
// become the channel status program's blocks and the receiver status.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace unit {

class Timeline;

// "DEVICE" or "DEVICE:CHANNEL" after "alsa:": a trailing ":N" (1 ... 64) names the channel, so a
// device whose name ends in a number is written in its full form ("hw:1,0") or with the channel.
struct LiveDevice {
    std::string device;
    int channel = 0; // 0: not given
};
bool parse_live_device(const std::string& text, LiveDevice& out, std::string& error);

// Sample formats the capture takes, the widest the device offers first.
enum class LiveFormat { S32, S24, S24_3, S16 };
// Interleaved frames of a capture to one channel's samples at 24 bits (a 32-bit sample keeps its
// upper 24 bits, a 16-bit one is shifted up by 8). Pure.
void deinterleave(const uint8_t* frames, size_t count, int channels, int channel, LiveFormat format,
                  std::vector<int32_t>& out);
int bytes_per_sample(LiveFormat format);
const char* format_name(LiveFormat format);

class LiveCapture {
public:
    ~LiveCapture();

    // Opens the device for capture of at least `channels` channels; null with the reason when it
    // cannot be opened or set up.
    static std::shared_ptr<LiveCapture> open(const std::string& device, int channels, std::string& error);

    // The samples of a channel (1 ...) that arrived since the last call for it, at 24 bits; empty
    // when nothing came (the device lost, or not yet started).
    void take(int channel, std::vector<int32_t>& out);

    const std::string& device() const { return device_; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    LiveFormat format() const { return format_; }
    bool lost() const { return lost_.load(); }
    // The card's lock state: -1 unknown (no control), 0 not locked, 1 locked.
    int lock() const { return lock_.load(); }
    // The card's channel status block; false where the card has no such control.
    bool channel_status(uint8_t block[24]) const;
    bool has_channel_status() const { return has_cs_; }
    unsigned overruns() const { return overruns_.load(); }

    // Test seam: the reader thread sleeps this long before its next read, as a stalled reader does.
    void stall_for_ms(unsigned ms) { stall_ms_.store(ms); }

private:
    LiveCapture() = default;
    void run();
    void read_controls();
    void push(const uint8_t* frames, size_t count);

    std::string device_;
    void* pcm_ = nullptr; // snd_pcm_t
    void* ctl_ = nullptr; // snd_ctl_t of the card, null when there is none
    int rate_ = 0, channels_ = 0;
    LiveFormat format_ = LiveFormat::S16;
    size_t period_frames_ = 0, buffer_frames_ = 0;

    // One ring per channel, a second of samples at the device's rate; a channel's reader position
    // is its own, so that left and right may take the same device independently.
    mutable std::mutex mu_;
    std::vector<std::vector<int32_t>> ring_;
    std::vector<uint64_t> read_pos_;
    uint64_t write_pos_ = 0;
    uint8_t cs_[24] = {};
    bool has_cs_ = false;
    bool cs_control_ = false;

    std::atomic<bool> stop_{false}, lost_{false};
    std::atomic<int> lock_{-1};
    std::atomic<unsigned> overruns_{0}, stall_ms_{0};
    std::string lost_reason_;
    std::thread thread_;

    friend void report_live_inputs(Timeline& tl, double t);
};

// The capture of a device, shared by every input that names it; opened at first use.
std::shared_ptr<LiveCapture> live_capture(const std::string& device, int channels, std::string& error);

// Whether any input takes a sound card's capture (whose reports the loop then looks at often).
bool live_inputs_in_use();
// Writes what changed in the captures into the timeline (overruns, a lost device, whether the
// channel status comes from the card); called by the unit's loop.
void report_live_inputs(Timeline& tl, double t);

// The receiver status with the live inputs: "no lock" (7) when a capture in use is lost or its card
// reports no lock, otherwise the configured one.
uint8_t live_status(uint8_t configured);
// The channel status of the first capture whose card reports it, with its rate; false when none.
bool live_channel_status(uint8_t block[24], double& rate);
// Test seam: every capture in use stalls its reader once for ms milliseconds.
void stall_live_inputs(unsigned ms);

} // namespace unit
