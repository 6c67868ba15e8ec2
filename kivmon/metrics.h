// kivmon's Prometheus metrics: the link, the records, the interface errors, overs, levels and
// silence of the completed steps, the link restarts and the current file. Every series carries the
// label name; nothing is served (and every call does nothing) until metrics_start.
#pragma once

#include <cstdint>
#include <string>

// Serves http://listen/metrics. false (with the reason) when the address cannot be taken.
bool metrics_start(const std::string& listen, const std::string& name, const char* version, std::string* error);
void metrics_stop();

void metrics_link_up(bool up);
void metrics_record(bool accepted);
void metrics_link_restart();
void metrics_write_error();
void metrics_file_steps(int steps);
// A completed step with data: its entry (levels, error bits), and whether each channel is silent now.
void metrics_step(const uint8_t* entry, const bool silent[2]);
// An interface error (0 ... 4) began.
void metrics_error_onset(int error);
