// The unit's state machine: reset, loader, failed (silent until the next reset), running program.
#include "unit/unit.h"

#include "unit/generators.h"
#include "unit/wrong_rate.h"

#include <algorithm>

namespace unit {

Unit::Unit(const Options& options, Timeline& timeline) : opt_(options), tl_(timeline) {}

void Unit::line(const LineMode& m, double t, double reset_since) {
    if (m.baud == 0) {
        if (phase_ != Phase::Reset) enter_reset(reset_since >= 0 ? std::min(reset_since, t) : t);
        return;
    }
    if (phase_ == Phase::Reset) {
        tl_.write(Event(t, "reset").num("ms", (t - reset_start_) * 1000.0));
        loader_.restart();
        phase_ = Phase::Loader;
    }
    if (!mode_known_ || !(m == mode_)) {
        tl_.write(Event(t, "mode")
                      .integer("baud", m.baud)
                      .integer("bits", m.bits)
                      .integer("stop", m.stop)
                      .str("parity", std::string(1, m.parity)));
        mode_ = m;
        mode_known_ = true;
    }
    if (phase_ == Phase::Running) {
        if (!is_record_format(m)) record_format_since_ = -1;
        else if (record_format_since_ < 0) record_format_since_ = t;
    }
}

void Unit::enter_reset(double t) {
    if (phase_ == Phase::Loader && loader_.state() == BootLoader::State::Loading) {
        tl_.write(Event(t, "boot")
                      .boolean("ok", false)
                      .str("reason", "incomplete")
                      .integer("bytes", loader_.received())
                      .integer("words", loader_.announced_words()));
    }
    phase_ = Phase::Reset;
    reset_start_ = t;
    gen_.reset();
    out_.clear();
    program_ = 0;
}

void Unit::received(const uint8_t* data, size_t n, double t) {
    std::vector<uint8_t> to_program;
    for (size_t i = 0; i < n; ++i) {
        switch (phase_) {
        case Phase::Reset:
        case Phase::Failed: break; // held in reset, or silent after a bad stream
        case Phase::Loader: {
            if (loader_.received() == 0) load_start_ = t;
            auto st = loader_.feed(data[i], mode_);
            if (st == BootLoader::State::Done) booted(t);
            else if (st == BootLoader::State::Failed) boot_failed(t, loader_.reason());
            break;
        }
        case Phase::Running: to_program.push_back(data[i]); break;
        }
    }
    if (to_program.empty()) return;
    if (tl_.enabled()) tl_.write(Event(t, "recv").hex("hex", to_program.data(), to_program.size()));
    if (waits_for_zero_bytes(program_) && !answered_) {
        for (uint8_t b : to_program) {
            if (b == 0 && is_record_format(mode_)) ++zeros_;
            else zeros_ = 0;
        }
    }
    if (gen_) gen_->received(to_program.data(), to_program.size(), t);
}

void Unit::booted(double t) {
    const uint16_t program = recognise(loader_.words());
    // A program cut short (a DSK file that ends early) is refused as a bad stream is.
    if (loader_.words().size() < program_length(program)) {
        boot_failed(t, "short");
        return;
    }
    program_ = program;
    answering_ = answers(program_);
    if (answering_) {
        ++answer_boots_;
        if (opt_.answer_second_try && answer_boots_ % 2 == 1) answering_ = false;
    }
    tl_.write(Event(t, "boot")
                  .boolean("ok", true)
                  .integer("words", loader_.words().size())
                  .str("program", program_name(program_))
                  .integer("baud", loader_.mode().baud)
                  .integer("stop", loader_.mode().stop)
                  .integer("bytes", loader_.received())
                  .num("ms", (t - load_start_) * 1000.0)
                  .boolean("answers", answering_ && !opt_.silent));
    phase_ = Phase::Running;
    gen_ = make_generator(program_, opt_);
    if (gen_) gen_->attach(&tl_, report_);
    boot_t_ = t;
    if (answers(program_)) ++function_boots_;
    answered_ = false;
    stopped_ = false;
    zeros_ = 0;
    record_format_since_ = is_record_format(mode_) ? t : -1;
}

void Unit::boot_failed(double t, const std::string& reason) {
    tl_.write(Event(t, "boot")
                  .boolean("ok", false)
                  .str("reason", reason)
                  .integer("bytes", loader_.received())
                  .integer("words", loader_.announced_words()));
    phase_ = Phase::Failed;
}

double Unit::next_share() {
    // xorshift32: a fixed sequence, so a run with --corrupt replays the same way
    corrupt_rng_ ^= corrupt_rng_ << 13;
    corrupt_rng_ ^= corrupt_rng_ >> 17;
    corrupt_rng_ ^= corrupt_rng_ << 5;
    return (corrupt_rng_ >> 8) / double(1u << 24);
}

void Unit::send(const char* what, std::vector<uint8_t> bytes, double t) {
    // A line that has been idle starts the chunk now, with no more credit than one character (so
    // the answer's two bytes go at once), not at a time long past.
    if (out_.empty()) line_free_at_ = std::max(line_free_at_, t - kByteTime);
    const uint32_t rate = opt_.faults.rate;
    if (!rate || rate == mode_.baud || mode_.baud == 0) {
        out_.push_back(Chunk{what, std::move(bytes), 0});
        return;
    }
    // The line carries the characters the PC's receiver takes, spread over the time the unit
    // needs to send them at its own rate.
    const std::vector<ReceivedChar> got = receive_at_rate(bytes.data(), bytes.size(), rate, mode_.baud);
    const double busy = busy_seconds(got, bytes.size(), rate);
    std::vector<uint8_t> taken;
    unsigned framing = 0;
    for (const ReceivedChar& c : got) {
        taken.push_back(c.value);
        framing += c.framing_error;
    }
    tl_.write(Event(t, "rate")
                  .str("what", what)
                  .integer("baud", rate)
                  .integer("line", mode_.baud)
                  .hex("meant", bytes.data(), bytes.size())
                  .hex("hex", taken.data(), taken.size())
                  .integer("framing", framing));
    if (taken.empty()) {
        line_free_at_ = std::max(line_free_at_, t) + busy;
        return;
    }
    out_.push_back(Chunk{std::string(what) + " at " + std::to_string(rate), std::move(taken), 0,
                         busy / double(got.size())});
}

void Unit::start_flood(double t) {
    const Faults& f = opt_.faults;
    floods_seen_ = f.flood_count;
    flood_until_ = t + f.flood_secs;
    Event e(t, "flood");
    if (f.flood_byte >= 0) e.integer("byte", f.flood_byte);
    else e.str("byte", "garbage");
    tl_.write(e.num("secs", f.flood_secs));
}

void Unit::send_flood(double t) {
    const int fill = opt_.faults.flood_byte;
    std::vector<uint8_t> bytes(16);
    for (uint8_t& b : bytes) {
        if (fill >= 0) {
            b = uint8_t(fill);
            continue;
        }
        garbage_rng_ ^= garbage_rng_ << 13;
        garbage_rng_ ^= garbage_rng_ >> 17;
        garbage_rng_ ^= garbage_rng_ << 5;
        b = uint8_t(garbage_rng_ >> 24);
    }
    send(fill >= 0 ? "flood" : "garbage", std::move(bytes), t);
}

void Unit::reset_self(double t) {
    resets_seen_ = opt_.faults.reset_count;
    Event e(t, "reset-self");
    e.str("program", program_name(program_));
    if (!out_.empty()) e.str("cut", out_.front().what).integer("sent", out_.front().pos).integer("of", out_.front().bytes.size());
    tl_.write(e);
    if (phase_ == Phase::Reset) return; // held in reset: it boots afresh anyway
    gen_.reset();
    out_.clear();
    program_ = 0;
    answering_ = false;
    loader_.restart();
    phase_ = Phase::Loader;
}

void Unit::run_program(double t) {
    if (!answering_ || stopped_ || opt_.silent || record_format_since_ < 0) return;
    if (!answered_) {
        // The PC has switched to 4800 baud and discarded what came before; the answer follows.
        if (t - record_format_since_ < opt_.answer_delay_ms / 1000.0) return;
        if (waits_for_zero_bytes(program_) && zeros_ < 4) return;
        answered_ = true;
        if (opt_.one_byte) {
            send("answer", {0xFF}, t);
            stopped_ = true;
        } else {
            send("answer", {0xFF, 0xFF}, t); // two sync bytes: harmless to every record parser
        }
        return;
    }
    if (!gen_ || !out_.empty()) return;
    if (opt_.quiet_after >= 0 && t - boot_t_ >= opt_.quiet_after) {
        tl_.write(Event(t, "quiet").num("after", opt_.quiet_after));
        stopped_ = true;
        return;
    }
    if (opt_.scenario.pause_count != pauses_seen_) {
        pauses_seen_ = opt_.scenario.pause_count;
        paused_until_ = t + opt_.scenario.pause_secs;
        tl_.write(Event(t, "pause").num("secs", opt_.scenario.pause_secs));
    }
    if (opt_.faults.flood_count != floods_seen_) start_flood(t);
    if (t < paused_until_) return;
    if (t < flood_until_) {
        send_flood(t);
        return;
    }
    std::vector<uint8_t> rec = gen_->next_record(t - boot_t_, signal_);
    if (rec.empty()) return;
    if (opt_.scenario.corrupt > 0 && next_share() < opt_.scenario.corrupt) {
        corrupt_check(rec);
        send("corrupt record", std::move(rec), t);
        return;
    }
    send("record", std::move(rec), t);
}

double Unit::next_due(double t, double idle) const {
    double due = idle;
    if (opt_.faults.reset_count != resets_seen_) {
        due = 0;
    } else if (!out_.empty()) {
        const Chunk& c = out_.front();
        const size_t rest = c.bytes.size() - c.pos;
        size_t group = std::min(rest, kWholeChunkBytes);
        if (c.bytes.size() > kWholeChunkBytes && c.pos < kLeadBytes) group = kLeadGroupBytes - c.pos % kLeadGroupBytes;
        else if (rest > kWholeChunkBytes && rest % kWholeChunkBytes) group = rest % kWholeChunkBytes; // ends with the chunk
        if (opt_.byte_paced) group = 1;
        due = line_free_at_ + double(group - 1) * c.byte_time - t;
    } else if (phase_ != Phase::Running || !answering_ || stopped_ || opt_.silent || record_format_since_ < 0) {
        due = idle;
    } else if (!answered_) {
        // The modifier's answer waits for the PC's zero bytes, which wake the loop as they come.
        if (waits_for_zero_bytes(program_) && zeros_ < 4) due = idle;
        else due = record_format_since_ + opt_.answer_delay_ms / 1000.0 - t;
    } else if (opt_.scenario.pause_count != pauses_seen_ || opt_.faults.flood_count != floods_seen_) {
        due = 0;
    } else if (t < paused_until_) {
        due = paused_until_ - t;
    } else if (gen_) {
        // tick makes the next record as the last one goes; nothing queued means the line is still
        // busy with bytes the PC's receiver did not take (at a wrong rate), or the program held back.
        due = std::max(line_free_at_ - t, kByteTime);
    }
    return std::clamp(due, 0.0, idle);
}

std::vector<uint8_t> Unit::tick(double t) {
    // Without a written() for the last tick's bytes (in-process runs) its events go unstamped.
    for (const Finished& f : finished_) tl_.write(f.event);
    finished_.clear();
    if (opt_.faults.reset_count != resets_seen_) reset_self(t);
    std::vector<uint8_t> bytes;
    for (;;) {
        // The next record is made as soon as the last one has gone, in the same tick.
        if (phase_ == Phase::Running && out_.empty()) run_program(t);
        // A wake-up at the very time a byte is due may read the clock a hair before it.
        if (out_.empty() || t + 1e-6 < line_free_at_) break;
        Chunk& c = out_.front();
        bytes.push_back(c.bytes[c.pos++]);
        // A late tick sends what is due, but builds up no credit beyond one whole chunk: after a
        // stall the line goes on at its pace rather than in a burst.
        line_free_at_ = std::max(line_free_at_, t - double(kWholeChunkBytes) * c.byte_time) + c.byte_time;
        if (c.pos == c.bytes.size()) {
            if (tl_.enabled())
                finished_.push_back(
                    {bytes.size(), Event(t, "sent").str("what", c.what).hex("hex", c.bytes.data(), c.bytes.size())});
            out_.pop_front();
        }
    }
    return bytes;
}

void Unit::written(size_t n, long long mono_ns) {
    for (Finished& f : finished_) {
        if (f.end <= n) f.event.integer("end", link_bytes_ + (long long)f.end).integer("mono_ns", mono_ns);
        tl_.write(f.event);
    }
    finished_.clear();
    link_bytes_ += (long long)n;
}

} // namespace unit
