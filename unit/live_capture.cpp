// Live capture from an ALSA device: setup, the reader thread, the per-channel rings, the card's
// channel status and lock controls, and the timeline reports.
#include "unit/live_capture.h"

#include "unit/timeline.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

namespace unit {
namespace {

// Turns an ALSA device into 24-bit samples that other code pulls when it needs them. Opening
// settles format, channels, rate and buffer, then starts a reader thread that waits for frames,
// splits them by channel into rings and polls the card's controls. Ring contents, positions,
// channel status and the loss reason are shared under the capture's mutex; flags and counters are
// atomics. A registry of weak pointers lets inputs that name the same device share one capture,
// and the report and status functions walk that registry. The reader thread must be joined before
// the ALSA handles are closed.
snd_pcm_t* as_pcm(void* p) { return static_cast<snd_pcm_t*>(p); }
snd_ctl_t* as_ctl(void* p) { return static_cast<snd_ctl_t*>(p); }

snd_pcm_format_t alsa_format(LiveFormat f) {
    switch (f) {
    case LiveFormat::S32: return SND_PCM_FORMAT_S32_LE;
    case LiveFormat::S24: return SND_PCM_FORMAT_S24_LE;
    case LiveFormat::S24_3: return SND_PCM_FORMAT_S24_3LE;
    case LiveFormat::S16: return SND_PCM_FORMAT_S16_LE;
    }
    return SND_PCM_FORMAT_S16_LE;
}

constexpr int kWantedRate = 48000;
constexpr unsigned kBufferUs = 500000; // what the device holds while the reader is late
constexpr unsigned kPeriodUs = 10000;

// The captures by device name; an entry lives while an input uses it.
std::mutex g_registry_mu;
// Weak pointers, so that the registry itself does not keep a device open: the capture closes when
// its last user lets go. Callers hold g_registry_mu while they touch the map.
std::map<std::string, std::weak_ptr<LiveCapture>>& registry() {
    static std::map<std::string, std::weak_ptr<LiveCapture>> r;
    return r;
}

// Gives strong pointers, so the captures stay alive while the caller works on them after the
// registry lock is released. Entries whose capture is gone, or whose open failed, are erased on
// the way.
std::vector<std::shared_ptr<LiveCapture>> captures_in_use() {
    std::lock_guard<std::mutex> lock(g_registry_mu);
    std::vector<std::shared_ptr<LiveCapture>> out;
    for (auto it = registry().begin(); it != registry().end();) {
        if (auto c = it->second.lock()) {
            out.push_back(std::move(c));
            ++it;
        } else {
            it = registry().erase(it);
        }
    }
    return out;
}

// What the timeline was last told per device.
struct Reported {
    unsigned overruns = 0;
    bool lost = false;
    bool cs_said = false;
    // Starts at -1 like the capture's own lock state, so a card without a lock control produces no
    // lock event.
    int lock = -1;
};
std::map<std::string, Reported>& reported() {
    static std::map<std::string, Reported> r;
    return r;
}

} // namespace

// Splits off a trailing ":N" when what follows the last colon is one or two digits. "hw:1,0:2"
// gives device "hw:1,0" and channel 2; "hw:1,0" stays whole because of its comma, and "hw:123"
// because three digits are too many. out is written on success alone.
bool parse_live_device(const std::string& text, LiveDevice& out, std::string& error) {
    LiveDevice s;
    s.device = text;
    size_t colon = text.rfind(':');
    if (colon != std::string::npos && colon + 1 < text.size() &&
        text.find_first_not_of("0123456789", colon + 1) == std::string::npos && text.size() - colon <= 3) {
        int ch = std::atoi(text.c_str() + colon + 1);
        if (ch < 1 || ch > 64) {
            error = "the channel must be 1 ... 64";
            return false;
        }
        s.channel = ch;
        s.device = text.substr(0, colon);
    }
    if (s.device.empty()) {
        error = "no device named";
        return false;
    }
    out = s;
    return true;
}

// The size a sample takes in the frame, not its precision: S24 sits in a 32-bit word and takes 4
// bytes, S24_3 is packed in 3. The reader's buffer and the frame stride both rest on this, so it
// must agree with alsa_format.
int bytes_per_sample(LiveFormat f) {
    switch (f) {
    case LiveFormat::S32:
    case LiveFormat::S24: return 4;
    case LiveFormat::S24_3: return 3;
    case LiveFormat::S16: return 2;
    }
    return 2;
}

const char* format_name(LiveFormat f) {
    switch (f) {
    case LiveFormat::S32: return "S32_LE";
    case LiveFormat::S24: return "S24_LE";
    case LiveFormat::S24_3: return "S24_3LE";
    case LiveFormat::S16: return "S16_LE";
    }
    return "?";
}

void deinterleave(const uint8_t* frames, size_t count, int channels, int channel, LiveFormat format,
                  std::vector<int32_t>& out) {
    const int bytes = bytes_per_sample(format);
    const size_t stride = size_t(bytes) * size_t(channels);
    out.resize(count);
    for (size_t f = 0; f < count; ++f) {
        // channel counts from 1. In a stereo S24_3 stream a frame is 6 bytes, so channel 2 of
        // frame 1 starts at byte 6 + 3 = 9.
        const uint8_t* p = frames + f * stride + size_t(bytes) * size_t(channel - 1);
        int32_t s = 0;
        switch (format) {
        case LiveFormat::S32:
            s = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) >> 8;
            break;
        case LiveFormat::S24: // 24 bits in the low three bytes of a 32-bit word
        case LiveFormat::S24_3:
            // The three bytes go to the top of the word first, so that the shift back down copies
            // the sign: FF FF FF becomes 0xFFFFFF00 and then -1. The fourth byte of an S24 word is
            // not looked at.
            s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            break;
        // The cast to int16_t brings in the sign before scaling: bytes 34 12 are 0x1234 and come
        // out as 0x123400.
        case LiveFormat::S16: s = int32_t(int16_t(uint16_t(p[0] | p[1] << 8))) * 256; break;
        }
        out[f] = s;
    }
}

// Every failure returns through fail, which drops the half-built capture; its destructor then
// closes whatever handles were already stored. The thread starts last, after the settings, rings
// and controls it uses are in place.
std::shared_ptr<LiveCapture> LiveCapture::open(const std::string& device, int channels, std::string& error) {
    std::shared_ptr<LiveCapture> c(new LiveCapture());
    c->device_ = device;
    auto fail = [&](const char* what, int err) {
        error = "alsa:" + device + ": " + what + (err ? std::string(": ") + snd_strerror(err) : "");
        return nullptr;
    };
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so a read without data returns -EAGAIN instead of holding the reader thread
    // where it could not see stop_.
    int err = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (err < 0) return fail("cannot open it for capture", err);
    // Stored at once, so that the destructor closes the device on any later failure.
    c->pcm_ = pcm;

    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0) return fail("no capture settings", err);
    if ((err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
        return fail("no interleaved capture", err);
    bool have_format = false;
    // The first format the device accepts wins, so the order of this list is the preference: a
    // device with both S32 and S16 is captured in S32.
    for (LiveFormat f : {LiveFormat::S32, LiveFormat::S24, LiveFormat::S24_3, LiveFormat::S16}) {
        if (snd_pcm_hw_params_test_format(pcm, hw, alsa_format(f)) == 0) {
            c->format_ = f;
            have_format = true;
            break;
        }
    }
    if (!have_format) return fail("it offers no 16-, 24- or 32-bit format", 0);
    snd_pcm_hw_params_set_format(pcm, hw, alsa_format(c->format_));
    // At least two channels are asked for even when the input needs one, so a second input can
    // later take channel 2 of the same capture.
    unsigned ch = unsigned(std::max(2, channels));
    unsigned max_ch = 0;
    snd_pcm_hw_params_get_channels_max(hw, &max_ch);
    if (max_ch < unsigned(channels)) return fail(("it has no channel " + std::to_string(channels)).c_str(), 0);
    if ((err = snd_pcm_hw_params_set_channels_near(pcm, hw, &ch)) < 0) return fail("cannot set the channels", err);
    // The nearest rate the device offers is taken, so rate may come back different from 48000; the
    // ring size and the reported rate follow what was really set.
    unsigned rate = kWantedRate;
    if ((err = snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr)) < 0) return fail("cannot set a rate", err);
    unsigned buffer_us = kBufferUs, period_us = kPeriodUs;
    snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer_us, nullptr);
    snd_pcm_hw_params_set_period_time_near(pcm, hw, &period_us, nullptr);
    if ((err = snd_pcm_hw_params(pcm, hw)) < 0) return fail("cannot apply the capture settings", err);
    snd_pcm_uframes_t period = 0, buffer = 0;
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    c->rate_ = int(rate);
    c->channels_ = int(ch);
    c->period_frames_ = std::max<size_t>(period, 64);
    c->buffer_frames_ = std::max<size_t>(buffer, c->period_frames_);
    // The "near" call may settle on fewer channels than asked, so the count is checked again after
    // the settings are applied.
    if (int(ch) < channels) return fail(("it has no channel " + std::to_string(channels)).c_str(), 0);

    // One second per channel: at 48000 Hz each ring holds 48000 samples. Positions count samples
    // since the start and are reduced to a ring index at access.
    c->ring_.assign(size_t(ch), std::vector<int32_t>(size_t(rate), 0));
    c->read_pos_.assign(size_t(ch), 0);

    // The card behind the device, for its channel status and lock controls.
    snd_pcm_info_t* info = nullptr;
    snd_pcm_info_alloca(&info);
    if (snd_pcm_info(pcm, info) == 0) {
        int card = snd_pcm_info_get_card(info);
        snd_ctl_t* ctl = nullptr;
        if (card >= 0 && snd_ctl_open(&ctl, ("hw:" + std::to_string(card)).c_str(), SND_CTL_NONBLOCK) == 0)
            c->ctl_ = ctl;
    }
    // Read once before the thread exists, so lock state and channel status are known from the
    // start. Whether a channel status was found here is kept in cs_control_ for the timeline's
    // capture event.
    c->read_controls();
    c->cs_control_ = c->has_cs_;

    if ((err = snd_pcm_prepare(pcm)) < 0) return fail("cannot prepare the capture", err);
    if ((err = snd_pcm_start(pcm)) < 0) return fail("cannot start the capture", err);
    // The thread gets a raw pointer: a shared one would keep the capture alive from inside its own
    // thread, and the destructor that stops it would not run.
    c->thread_ = std::thread([raw = c.get()] { raw->run(); });
    return c;
}

// The order matters: run uses both handles until it returns, so it is told to stop and joined
// before they close. The join can take as long as the reader's current wait or sleep.
LiveCapture::~LiveCapture() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    if (pcm_) snd_pcm_close(as_pcm(pcm_));
    if (ctl_) snd_ctl_close(as_ctl(ctl_));
}

// Called by open before the thread starts and then by the reader thread. Without a card handle it
// leaves has_cs_ false and lock_ at -1.
void LiveCapture::read_controls() {
    if (!ctl_) return;
    snd_ctl_t* ctl = as_ctl(ctl_);
    snd_ctl_elem_value_t* v = nullptr;
    snd_ctl_elem_value_alloca(&v);
    // The channel status the receiver decoded, on the PCM or the mixer interface.
    for (snd_ctl_elem_iface_t iface : {SND_CTL_ELEM_IFACE_PCM, SND_CTL_ELEM_IFACE_MIXER}) {
        snd_ctl_elem_value_clear(v);
        snd_ctl_elem_value_set_interface(v, iface);
        snd_ctl_elem_value_set_name(v, "IEC958 Capture Default");
        if (snd_ctl_elem_read(ctl, v) == 0) {
            snd_aes_iec958_t iec{};
            snd_ctl_elem_value_get_iec958(v, &iec);
            // Taken just for the copy, so that channel_status cannot see a half-written block and
            // the card is not read under the lock.
            std::lock_guard<std::mutex> lock(mu_);
            std::memcpy(cs_, iec.status, sizeof cs_);
            has_cs_ = true;
            break;
        }
    }
    // A boolean "... Lock ..." control of the digital input, where the card has one.
    snd_ctl_elem_list_t* list = nullptr;
    snd_ctl_elem_list_alloca(&list);
    // ALSA lists controls in two passes: with no space allotted the call gives the count alone,
    // then space is allocated and the second call fills in the identifiers.
    if (snd_ctl_elem_list(ctl, list) < 0) return;
    unsigned n = snd_ctl_elem_list_get_count(list);
    if (n == 0 || snd_ctl_elem_list_alloc_space(list, n) < 0) return;
    if (snd_ctl_elem_list(ctl, list) == 0) {
        for (unsigned i = 0; i < snd_ctl_elem_list_get_used(list); ++i) {
            const char* name = snd_ctl_elem_list_get_name(list, i);
            if (!name || !std::strstr(name, "Lock")) continue;
            // A name with "Lock" must also point to a digital input, which keeps out unrelated
            // controls. The first match that can be read decides lock_.
            if (!std::strstr(name, "IEC958") && !std::strstr(name, "SPDIF") && !std::strstr(name, "S/PDIF") &&
                !std::strstr(name, "Digital"))
                continue;
            snd_ctl_elem_id_t* id = nullptr;
            snd_ctl_elem_id_alloca(&id);
            snd_ctl_elem_list_get_id(list, i, id);
            snd_ctl_elem_value_clear(v);
            snd_ctl_elem_value_set_id(v, id);
            if (snd_ctl_elem_read(ctl, v) == 0) {
                lock_.store(snd_ctl_elem_value_get_boolean(v, 0) ? 1 : 0);
                break;
            }
        }
    }
    snd_ctl_elem_list_free_space(list);
}

// The samples are split by channel before the lock is taken, so that take waits for the ring copy
// and not for the conversion.
void LiveCapture::push(const uint8_t* frames, size_t count) {
    std::vector<std::vector<int32_t>> chans;
    chans.resize(size_t(channels_));
    for (int c = 0; c < channels_; ++c)
        deinterleave(frames, count, channels_, c + 1, format_, chans[size_t(c)]);
    std::lock_guard<std::mutex> lock(mu_);
    const size_t cap = ring_[0].size();
    for (size_t i = 0; i < count; ++i) {
        // Wraps by sample: with 48000 slots and write_pos_ at 47900, sample 100 of the batch lands
        // in slot 0. The oldest samples are overwritten whether or not they were read.
        size_t at = size_t((write_pos_ + i) % cap);
        for (int c = 0; c < channels_; ++c) ring_[size_t(c)][at] = chans[size_t(c)][i];
    }
    write_pos_ += count;
}

// The reader thread's body: it loops until stop_ is set or the device fails for good. Overruns and
// suspends are recovered here by preparing and starting the device again.
void LiveCapture::run() {
    snd_pcm_t* pcm = as_pcm(pcm_);
    std::vector<uint8_t> buf(period_frames_ * size_t(channels_) * size_t(bytes_per_sample(format_)));
    using clock = std::chrono::steady_clock;
    auto last_controls = clock::now();
    // A device without a clock of its own (a file played through ALSA) delivers as fast as it is
    // read: the reader then takes the frames at the device's rate by the system clock, and a reader
    // later than the device's buffer loses what a sound card would have lost (an overrun).
    const snd_pcm_type_t type = snd_pcm_type(pcm);
    const bool unclocked = type == SND_PCM_TYPE_FILE || type == SND_PCM_TYPE_NULL;
    const auto started = clock::now();
    uint64_t frames_read = 0;
    while (!stop_.load()) {
        // exchange takes the request and clears it in one step, so a stall happens once per call.
        if (unsigned ms = stall_ms_.exchange(0)) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        size_t want = period_frames_;
        if (unclocked) {
            const double secs = std::chrono::duration<double>(clock::now() - started).count();
            // Frames a real clock would have delivered by now. With 480-frame periods at 48000 Hz,
            // one second gives 48000 due, and a read waits until frames_read is at most 47520.
            const uint64_t due = uint64_t(secs * rate_);
            if (due > frames_read + buffer_frames_) { // the reader fell behind the whole buffer
                overruns_.fetch_add(1);
                // Moves the count up to the present, so that one long delay counts as one overrun
                // and the reader does not then race to catch up.
                frames_read = due;
            }
            if (due < frames_read + period_frames_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
        }
        // The 100 ms limit lets the loop see stop_ on a silent device. An error from the wait is
        // passed on as got, so it goes through the same branches as a read error.
        int w = snd_pcm_wait(pcm, 100);
        snd_pcm_sframes_t got = w >= 0 ? snd_pcm_readi(pcm, buf.data(), want) : w;
        if (got > 0) {
            push(buf.data(), size_t(got));
            frames_read += uint64_t(got);
        } else if (got == -EPIPE) { // the device's buffer ran over while nobody read it
            overruns_.fetch_add(1);
            snd_pcm_prepare(pcm);
            snd_pcm_start(pcm);
        } else if (got == -ESTRPIPE) {
            while (snd_pcm_resume(pcm) == -EAGAIN && !stop_.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            snd_pcm_prepare(pcm);
            snd_pcm_start(pcm);
        } else if (got < 0 && got != -EAGAIN && got != -EINTR) {
            // The reason is written before lost_ is set, so whoever sees lost() can then read it
            // under the lock. The thread ends here, and the capture stays lost.
            std::lock_guard<std::mutex> lock(mu_);
            lost_reason_ = snd_strerror(int(got));
            lost_.store(true);
            return;
        } else if (got == 0 || got == -EAGAIN) {
            // Nothing this time (a file at its end): no busy loop.
            if (unclocked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        auto now = clock::now();
        if (ctl_ && now - last_controls > std::chrono::milliseconds(200)) {
            read_controls();
            last_controls = now;
        }
    }
}

// Channels keep separate positions, so reading one does not use up another's samples. An unknown
// channel number gives an empty result.
void LiveCapture::take(int channel, std::vector<int32_t>& out) {
    out.clear();
    if (channel < 1 || channel > channels_) return;
    std::lock_guard<std::mutex> lock(mu_);
    const std::vector<int32_t>& ring = ring_[size_t(channel - 1)];
    uint64_t& pos = read_pos_[size_t(channel - 1)];
    // Older samples are already overwritten, so the position jumps to the oldest one still held:
    // with a ring of 48000, 50000 written and none read, it moves to 2000.
    if (write_pos_ - pos > ring.size()) pos = write_pos_ - ring.size(); // fell a second behind
    out.reserve(size_t(write_pos_ - pos));
    for (; pos < write_pos_; ++pos) out.push_back(ring[size_t(pos % ring.size())]);
}

bool LiveCapture::channel_status(uint8_t block[24]) const {
    std::lock_guard<std::mutex> lock(mu_);
    if (!has_cs_) return false;
    std::memcpy(block, cs_, sizeof cs_);
    return true;
}

// The registry lock is held through the open, so two inputs naming one device at the same time
// cannot both open it.
std::shared_ptr<LiveCapture> live_capture(const std::string& device, int channels, std::string& error) {
    std::lock_guard<std::mutex> lock(g_registry_mu);
    auto& slot = registry()[device];
    if (auto c = slot.lock()) {
        // A running capture is not reopened with more channels: if the first input led to 2
        // channels, a later request for channel 4 is refused.
        if (c->channels() < channels) {
            error = "alsa:" + device + " is captured with " + std::to_string(c->channels()) +
                    " channels; it has no channel " + std::to_string(channels);
            return nullptr;
        }
        return c;
    }
    auto c = LiveCapture::open(device, channels, error);
    if (c) slot = c;
    return c;
}

// Compares each capture with what was last reported for its device name and writes the
// differences, so repeated calls without a change write nothing.
void report_live_inputs(Timeline& tl, double t) {
    for (const auto& c : captures_in_use()) {
        Reported& r = reported()[c->device()];
        if (!r.cs_said) {
            r.cs_said = true;
            tl.write(Event(t, "capture")
                         .str("device", c->device())
                         .integer("rate", c->rate())
                         .integer("channels", c->channels())
                         .str("format", format_name(c->format()))
                         .str("channel_status", c->cs_control_ ? "card" : "options"));
        }
        unsigned o = c->overruns();
        if (o != r.overruns) {
            tl.write(Event(t, "overrun").str("device", c->device()).integer("count", o));
            r.overruns = o;
        }
        if (c->lost() && !r.lost) {
            r.lost = true;
            std::string why;
            {
                std::lock_guard<std::mutex> lock(c->mu_);
                why = c->lost_reason_;
            }
            tl.write(Event(t, "capture_lost").str("device", c->device()).str("reason", why));
        }
        int lk = c->lock();
        if (lk != r.lock) {
            if (lk >= 0) tl.write(Event(t, "capture_lock").str("device", c->device()).boolean("locked", lk == 1));
            r.lock = lk;
        }
    }
}

uint8_t live_status(uint8_t configured) {
    // Only a definite 0 counts as unlocked; -1, a card that does not tell, leaves the configured
    // status alone.
    for (const auto& c : captures_in_use())
        if (c->lost() || c->lock() == 0) return 7;
    return configured;
}

bool live_channel_status(uint8_t block[24], double& rate) {
    // The registry is ordered by device name, so with several reporting cards the first name in
    // that order wins, not the first one opened.
    for (const auto& c : captures_in_use())
        if (c->channel_status(block)) {
            rate = c->rate();
            return true;
        }
    return false;
}

bool live_inputs_in_use() { return !captures_in_use().empty(); }

void stall_live_inputs(unsigned ms) {
    for (const auto& c : captures_in_use()) c->stall_for_ms(ms);
}

} // namespace unit
