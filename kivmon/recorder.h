// The rolling recordings: every accepted record goes into the step its time stamp falls into,
// counted as the analyser counts them, and the steps into files of file_length steps each, one
// after the other without a step lost or doubled. Pure: the caller writes the files and watches
// the completed steps.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

struct RecorderConfig {
    std::string name;      // the files' title and the start of their names
    std::string source;    // the files' source text (the port)
    int file_length = 6000;
    uint16_t over_max = 2; // written as the files' over count
    // Whether a file of that name is there already (from an earlier run): a new file then starts
    // a second later, so that no recording is written over. Null: none is.
    std::function<bool(const std::string& file_name)> name_taken;
};

struct RecordingFile {
    int64_t first = 0;          // the step (counted from the monitor's first record) of its step 0
    std::time_t start = 0;      // its start, in its name
    std::string file_name;      // NAME-YYYYMMDDTHHMMSSZ.erl
    std::string follows;        // the file before it, empty for the first
    std::vector<uint8_t> steps; // file_length entries of 5 bytes, preset to "no data"
    int used = 0;               // entries up to the last step with a record
};

struct FinishedFile {
    std::string file_name;
    std::string bytes; // the whole file
    int steps = 0;
};

struct CompletedStep {
    int64_t step;
    uint8_t entry[5];
};

struct Recorder {
    RecorderConfig config;
    // The time base: the stamp of step base_step's start, the wraps of the stamp since, the last
    // stamp. Set by the first record and again by the first record after the link came back.
    bool based = false;
    uint16_t timebase = 0, timelast = 0;
    uint32_t wraps = 0;
    int64_t base_step = 0;
    double seconds = 0;    // seconds of recording from the time base to the last record
    int64_t cur_step = -1; // the step of the last record, -1 before the first
    bool file_open = false;
    RecordingFile file;
    std::string last_file_name; // of the last file finished
    std::time_t last_start = 0; // of the last file opened
    bool roll_pending = false;  // a new file begins with the next step
    double unit_rate = 1.0;     // the unit's seconds per second of the clock (for a file's start)
    // What the records completed, for the caller to take.
    std::vector<CompletedStep> completed;
    std::vector<FinishedFile> finished;
};

void recorder_init(Recorder& r, const RecorderConfig& config);
// An accepted record with its levels, error bits (over bits included) and stamp, received at now.
void recorder_record(Recorder& r, uint16_t left, uint16_t right, uint8_t flags, uint16_t stamp, std::time_t now);
// The link came back after gap_steps steps without records (at least one): the next record sets a
// new time base that many steps after the last record's.
void recorder_rebase(Recorder& r, int64_t gap_steps);
// A new file begins: with the next step when records come (link_up), else at once.
void recorder_new_file(Recorder& r, bool link_up);
// The current file as it is now: its header and the entries up to the current step.
std::string recorder_current_bytes(const Recorder& r);
// Ends the current file (it goes to finished); the next record opens a new one.
void recorder_finish(Recorder& r);
// The bytes of a file: the header and its first entries.
std::string recording_file_bytes(const RecorderConfig& config, const RecordingFile& f, int entries);
// "NAME-YYYYMMDDTHHMMSSZ.erl".
std::string recording_file_name(const std::string& name, std::time_t start);
