// Steps from time stamps, files from steps.
#include "kivmon/recorder.h"

#include "analyser/analyser_record.h"
#include "analyser/analyser_state.h"
#include "analyser/erl_format.h"
#include "kivmon/events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A header text holds neither "\" nor 0 (they end a text) and fits its place.
std::string header_text(const std::string& text, size_t place) {
    std::string out;
    for (char c : text)
        if (c != '\\' && c != '\0' && out.size() < place) out += c;
    return out;
}

// Opens the file whose step 0 is first; the record that opens it is in step `step`, received at now.
void open_file(Recorder& r, int64_t first, int64_t step, std::time_t now) {
    RecordingFile& f = r.file;
    f.first = first;
    // Its start: now, less the seconds of its steps that have gone by, and after the file before.
    const double rate = r.unit_rate > 0 ? r.unit_rate : 1.0;
    std::time_t start = now - std::time_t(std::floor(double(step - first) / rate));
    if (r.last_start && start <= r.last_start) start = r.last_start + 1;
    while (r.config.name_taken && r.config.name_taken(recording_file_name(r.config.name, start))) ++start;
    f.start = r.last_start = start;
    f.file_name = recording_file_name(r.config.name, start);
    f.follows = r.last_file_name;
    f.steps.assign(size_t(r.config.file_length) * kStepEntryBytes, 0xFF);
    for (size_t i = kStepEntryBytes - 1; i < f.steps.size(); i += kStepEntryBytes) f.steps[i] = 0;
    f.used = 0;
    r.file_open = true;
}

void finish(Recorder& r, int entries) {
    if (!r.file_open) return;
    FinishedFile done;
    done.file_name = r.file.file_name;
    done.steps = entries;
    done.bytes = recording_file_bytes(r.config, r.file, entries);
    r.finished.push_back(std::move(done));
    r.last_file_name = r.file.file_name;
    r.file_open = false;
}

void complete(Recorder& r, int64_t step) {
    if (!r.file_open || step < r.file.first || step >= r.file.first + r.config.file_length) return;
    CompletedStep c;
    c.step = step;
    std::copy_n(&r.file.steps[size_t(step - r.file.first) * kStepEntryBytes], kStepEntryBytes, c.entry);
    r.completed.push_back(c);
}

} // namespace

std::string recording_file_name(const std::string& name, std::time_t start) {
    return name + "-" + compact_time(start) + ".erl";
}

void recorder_init(Recorder& r, const RecorderConfig& config) {
    r = Recorder{};
    r.config = config;
    r.config.file_length = std::clamp(config.file_length, 1, kRecordSteps);
}

void recorder_record(Recorder& r, uint16_t left, uint16_t right, uint8_t flags, uint16_t stamp, std::time_t now) {
    if (!r.based) {
        r.based = true;
        r.timebase = r.timelast = stamp;
        r.wraps = 0;
    } else {
        if (stamp < r.timelast) ++r.wraps;
        r.timelast = stamp;
    }
    r.seconds = recording_seconds(r.wraps, stamp, r.timebase);
    const int64_t step = std::max(r.cur_step, r.base_step + int64_t(r.seconds));
    const int64_t length = r.config.file_length;
    if (step != r.cur_step && r.cur_step >= 0) {
        complete(r, r.cur_step);
        if (r.roll_pending && r.file_open) {
            finish(r, r.file.used);
            open_file(r, r.cur_step + 1, step, now);
        }
        r.roll_pending = false;
    }
    // A record of a step whose file has already ended (a new file was asked for while no records
    // came) has no place left.
    if (!r.file_open && step <= r.cur_step) return;
    if (!r.file_open) open_file(r, r.cur_step < 0 ? step : r.cur_step + 1, step, now);
    while (step >= r.file.first + length) {
        const int64_t next = r.file.first + length;
        finish(r, int(length));
        open_file(r, next, step, now);
    }
    uint8_t* e = &r.file.steps[size_t(step - r.file.first) * kStepEntryBytes];
    // The step keeps the loudest levels and the union of the error bits of its records.
    if (left < uint16_t(e[0] << 8 | e[1])) e[0] = uint8_t(left >> 8), e[1] = uint8_t(left);
    if (right < uint16_t(e[2] << 8 | e[3])) e[2] = uint8_t(right >> 8), e[3] = uint8_t(right);
    e[4] |= flags;
    r.file.used = int(step - r.file.first) + 1;
    r.cur_step = step;
}

void recorder_rebase(Recorder& r, int64_t gap_steps) {
    if (r.cur_step < 0) return; // nothing recorded yet: the first record is step 0
    r.based = false;
    r.base_step = r.cur_step + std::max<int64_t>(1, gap_steps);
}

void recorder_new_file(Recorder& r, bool link_up) {
    if (!r.file_open) return;
    r.roll_pending = link_up;
    if (link_up) return;
    complete(r, r.cur_step);
    finish(r, r.file.used);
}

std::string recorder_current_bytes(const Recorder& r) {
    return r.file_open ? recording_file_bytes(r.config, r.file, r.file.used) : std::string();
}

void recorder_finish(Recorder& r) { finish(r, r.file.used); }

std::string recording_file_bytes(const RecorderConfig& config, const RecordingFile& f, int entries) {
    ErlHeader h;
    h.texts[0] = header_text(config.name, kErlFieldPlaces[0]);
    if (!f.follows.empty()) h.texts[1] = header_text("Recorded by kivmon, after " + f.follows, kErlFieldPlaces[1]);
    else h.texts[1] = "Recorded by kivmon";
    std::tm local{};
    localtime_r(&f.start, &local);
    char date[32];
    date_text(local, date, sizeof date);
    h.texts[2] = date;
    h.texts[3] = header_text(config.source, kErlFieldPlaces[3]);
    char over[8];
    std::snprintf(over, sizeof over, "%2i", int(config.over_max));
    h.texts[4] = over;
    std::string out;
    Encode_ErlHeader(h, out);
    entries = std::clamp(entries, 0, int(f.steps.size() / kStepEntryBytes));
    out.append(reinterpret_cast<const char*>(f.steps.data()), size_t(entries) * kStepEntryBytes);
    return out;
}
