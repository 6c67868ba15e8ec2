// The unit's behaviour, independent of the pty: reset by the DTR pulse, the boot loader, the booted
// program's answer and records, paced at 4800 baud, and the timeline of it all.
#pragma once

#include "unit/boot_loader.h"
#include "unit/line_mode.h"
#include "unit/options.h"
#include "unit/records.h"
#include "unit/timeline.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace unit {

// 10 bit times per character at 4800 baud: 480 characters per second.
constexpr double kByteTime = 10.0 / 4800.0;
// The loop hands the bytes to the line in groups, no byte before its time: a group goes when its
// last byte is due, and a chunk's last byte always ends one. A chunk of up to kWholeChunkBytes (the
// answer, every level record) is one group: it goes in one piece when a real line would have
// delivered its last byte. A longer one (channel status, modifier) starts with groups of
// kLeadGroupBytes over its first kLeadBytes, which a PC waiting for a few bytes past the last
// record's end needs about when a real line brings them, and goes on in groups of up to
// kWholeChunkBytes. (A pty has no wire of its own.) The unit wakes once per group instead of once
// per byte: every wake-up and write on a pty costs tens of microseconds.
constexpr size_t kWholeChunkBytes = 32;
constexpr size_t kLeadBytes = 16, kLeadGroupBytes = 8;

class Unit {
public:
    Unit(const Options& options, Timeline& timeline);

    // The line settings have changed (baud 0: DTR held low).
    // reset_since: when the reset that a rate of 0 shows began, where the line knows it better
    // than the time it is seen (< 0: at t).
    void line(const LineMode& m, double t, double reset_since = -1);
    // Bytes from the PC.
    void received(const uint8_t* data, size_t n, double t);
    // The line went dead (a hang-up): what was on its way is lost.
    void line_lost() { out_.clear(); }
    // Runs the program up to t; returns the bytes whose time to go out has come.
    std::vector<uint8_t> tick(double t);
    // The link took the first n bytes of the last tick at mono_ns (CLOCK_MONOTONIC): the "sent"
    // events of the chunks they end carry that time and their end's offset on the link ("end",
    // bytes since the start), so that a reader can follow each record's last byte to the PC.
    void written(size_t n, long long mono_ns);
    // Seconds from t until tick may have something to do (0: now), at most `idle`: the time of the
    // next group's last byte (see kWholeChunkBytes), the answer's time, the end of a pause.
    double next_due(double t, double idle) const;

    Signal& signal() { return signal_; }
    // Boots of function programs (every program that answers) so far, and the time of the last.
    unsigned function_boots() const { return function_boots_; }
    double boot_time() const { return boot_t_; }
    // Where the programs report what a user watching the unit wants to see (changed output blocks).
    void set_report(std::FILE* report) { report_ = report; }
    const LineMode& mode() const { return mode_; }

private:
    enum class Phase { Reset, Loader, Failed, Running };
    struct Chunk {
        std::string what;
        std::vector<uint8_t> bytes;
        size_t pos = 0;
        double byte_time = kByteTime; // the line's time per byte (another at a wrong rate)
    };

    void enter_reset(double t);
    void booted(double t);
    void boot_failed(double t, const std::string& reason);
    void run_program(double t);
    // Queues bytes to go out at t or when the line is free; at a rate other than the line's, what
    // the PC's receiver makes of them.
    void send(const char* what, std::vector<uint8_t> bytes, double t);
    void start_flood(double t);
    void send_flood(double t); // the flood's bytes in place of a record
    void reset_self(double t); // back to the boot loader, the record being sent cut short
    double next_share(); // 0 ... 1, for the corrupted records

    const Options& opt_;
    Timeline& tl_;
    std::FILE* report_ = nullptr;
    Signal signal_;

    LineMode mode_;
    bool mode_known_ = false;
    Phase phase_ = Phase::Loader; // at power-on the boot loader waits
    double reset_start_ = 0;
    BootLoader loader_;
    double load_start_ = 0;

    // The running program.
    uint16_t program_ = 0;
    std::unique_ptr<RecordGenerator> gen_;
    double boot_t_ = 0;
    bool answering_ = false; // this boot answers
    bool answered_ = false;
    bool stopped_ = false;   // one byte answered, or quiet after the limit
    double record_format_since_ = -1;
    int zeros_ = 0;
    unsigned answer_boots_ = 0;

    unsigned function_boots_ = 0;
    unsigned pauses_seen_ = 0;  // pause commands taken
    double paused_until_ = -1;  // no records before this time
    uint32_t corrupt_rng_ = 0x6A09E667u; // the same records are corrupted on every run

    unsigned floods_seen_ = 0;  // flood and garbage commands taken
    double flood_until_ = -1;   // the flood's bytes go in place of the records before this time
    uint32_t garbage_rng_ = 0xBB67AE85u;
    unsigned resets_seen_ = 0;  // reset-self commands taken

    std::deque<Chunk> out_;
    double line_free_at_ = 0;
    // The chunks ended by the last tick's bytes, with their end among those bytes, until written().
    struct Finished {
        size_t end;
        Event event;
    };
    std::vector<Finished> finished_;
    long long link_bytes_ = 0; // bytes the link has taken
};

} // namespace unit
