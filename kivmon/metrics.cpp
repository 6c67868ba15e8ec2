// The metrics on prometheus-cpp's registry, served by its exposer.
#include "kivmon/metrics.h"

#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "kivmon/step_watch.h"

#include <prometheus/counter.h>
#include <prometheus/exposer.h>
#include <prometheus/gauge.h>
#include <prometheus/registry.h>

#include <memory>

namespace {

using prometheus::Counter;
using prometheus::Gauge;

// Keeps the monitor's counters and gauges and serves them over HTTP. metrics_start builds the
// registry and the server, creates the series and stores plain pointers to them here; the registry
// owns what they point to, so it has to live as long as they are used. The other functions look up
// a pointer and change its value, while the server's threads read the same values when scraped.
// Until a start has succeeded, those functions do nothing.
struct Series {
    std::shared_ptr<prometheus::Registry> registry;
    std::unique_ptr<prometheus::Exposer> exposer;
    Gauge* link_up = nullptr;
    Counter* accepted = nullptr;
    Counter* refused = nullptr;
    Counter* restarts = nullptr;
    Counter* write_errors = nullptr;
    Gauge* file_steps = nullptr;
    Counter* error_seconds[kInterfaceErrors] = {};
    Counter* error_onsets[kInterfaceErrors] = {};
    Counter* over_seconds[2] = {};
    Gauge* peak[2] = {};
    Gauge* silence[2] = {};
};
// Null until metrics_start has its server, which is what the update functions test.
Series* g = nullptr;

// Registers in g's registry, so g must be set before the first call. The monitor's name becomes a
// label on every series of the family.
template <class Builder> auto& family(Builder b, const char* metric, const char* help, const std::string& name) {
    return b.Name(metric).Help(help).Labels({{"name", name}}).Register(*g->registry);
}

} // namespace

bool metrics_start(const std::string& listen, const std::string& name, const char* version, std::string* error) {
    auto s = std::make_unique<Series>();
    s->registry = std::make_shared<prometheus::Registry>();
    try {
        // The constructor throws when it cannot listen at the address. g is still null then, so a
        // failed start leaves the metrics switched off. The 2 is the number of server threads.
        s->exposer = std::make_unique<prometheus::Exposer>(listen, 2);
    } catch (const std::exception& e) {
        if (error) *error = "cannot serve the metrics at " + listen + ": " + e.what();
        return false;
    }
    // Ownership is given up for good: no destructor runs at exit, so the server is not stopped
    // there either.
    g = s.release();
    using prometheus::BuildCounter;
    using prometheus::BuildGauge;
    family(BuildGauge(), "kivmon_build_info", "kivmon's version (always 1)", name).Add({{"version", version}}).Set(1);
    g->link_up = &family(BuildGauge(), "kivmon_link_up", "1 while records come from the unit", name).Add({});
    auto& records = family(BuildCounter(), "kivmon_records_total", "Records from the unit by their check", name);
    g->accepted = &records.Add({{"result", "accepted"}});
    g->refused = &records.Add({{"result", "refused"}});
    g->restarts = &family(BuildCounter(), "kivmon_link_restarts_total", "Resets and boots of the unit after the link was lost", name).Add({});
    g->write_errors = &family(BuildCounter(), "kivmon_file_write_errors_total", "Recordings that could not be written", name).Add({});
    g->file_steps = &family(BuildGauge(), "kivmon_file_steps", "Steps (seconds) in the current recording", name).Add({});
    auto& seconds = family(BuildCounter(), "kivmon_interface_error_seconds_total", "Seconds with the interface error", name);
    auto& onsets = family(BuildCounter(), "kivmon_interface_error_onsets_total", "Times the interface error began", name);
    // Every label value is added now, so each error shows as 0 from the first scrape and not only
    // after it has occurred.
    for (int e = 0; e < kInterfaceErrors; ++e) {
        g->error_seconds[e] = &seconds.Add({{"error", kInterfaceErrorNames[e]}});
        g->error_onsets[e] = &onsets.Add({{"error", kInterfaceErrorNames[e]}});
    }
    auto& overs = family(BuildCounter(), "kivmon_over_seconds_total", "Seconds with an over on the channel", name);
    auto& peaks = family(BuildGauge(), "kivmon_peak_level_dbfs", "Loudest level of the last completed second", name);
    auto& silence = family(BuildGauge(), "kivmon_silence", "1 while the channel is silent", name);
    for (int c = 0; c < 2; ++c) {
        g->over_seconds[c] = &overs.Add({{"channel", kChannelNames[c]}});
        g->peak[c] = &peaks.Add({{"channel", kChannelNames[c]}});
        g->silence[c] = &silence.Add({{"channel", kChannelNames[c]}});
    }
    // Comes last, so a scrape cannot see a half-built set although the server is already
    // listening. The exposer keeps only a weak reference; the shared pointer in the Series keeps
    // the registry alive.
    g->exposer->RegisterCollectable(g->registry);
    return true;
}

void metrics_stop() {
    // The server's threads end with the process: stopping them first would wait out their poll.
    if (g) g->link_up->Set(0);
}

void metrics_link_up(bool up) {
    if (g) g->link_up->Set(up ? 1 : 0);
}

void metrics_record(bool accepted) {
    if (g) (accepted ? g->accepted : g->refused)->Increment();
}

void metrics_link_restart() {
    if (g) g->restarts->Increment();
}

void metrics_write_error() {
    if (g) g->write_errors->Increment();
}

void metrics_file_steps(int steps) {
    if (g) g->file_steps->Set(steps);
}

// Takes one step of at least five bytes: a two-byte level for each channel, then the flags. Each
// call counts as one second in the seconds counters, so a step must be passed only once.
void metrics_step(const uint8_t* entry, const bool silent[2]) {
    if (!g) return;
    const uint8_t flags = entry[4];
    // Bit e of the flags belongs to error e, the same index that chose its label in metrics_start.
    for (int e = 0; e < kInterfaceErrors; ++e)
        if (flags >> e & 1) g->error_seconds[e]->Increment();
    const uint8_t over_bits[2] = {kOverLeftBit, kOverRightBit};
    for (int c = 0; c < 2; ++c) {
        if (flags & over_bits[c]) g->over_seconds[c]->Increment();
        // High byte first, in fortieths of a dB below full scale: bytes 0x01 0x90 make 400, shown
        // as -10 dB.
        const unsigned level = unsigned(entry[2 * c] << 8 | entry[2 * c + 1]);
        // Below -150 dB (and a missing level) reads -150.
        g->peak[c]->Set(-double(level > 6000 ? 6000 : level) / 40.0);
        g->silence[c]->Set(silent[c] ? 1 : 0);
    }
}

void metrics_error_onset(int error) {
    // The index is not checked here: it must lie between 0 and kInterfaceErrors - 1.
    if (g) g->error_onsets[error]->Increment();
}
