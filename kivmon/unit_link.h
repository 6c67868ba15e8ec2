// kivmon's link to the unit: the port given on the command line reached through the serial
// driver's port map, the analyser's link start (reset, download, answer check), the receive
// notifications on a descriptor instead of a window, hang-ups and the closing.
#pragma once

#include "kivmon/options.h"

#include <string>

// Maps the port: COM1 ... COM4 as the program's own port map has them; anything else through a
// private port map that names it. Sets the download rate. false (with the reason) when the
// private map cannot be made.
bool unit_link_setup(const MonitorOptions& o, std::string* error);
// Removes the private port map.
void unit_link_cleanup();
// The readable descriptor that says bytes have arrived; read it clear with unit_link_acknowledge.
int unit_link_notify_fd();
void unit_link_acknowledge();

enum class StartResult { Up, PortNotAvailable, NoAnswer };
// Resets the unit and boots the analyser's program as the analyser's start does; when it answers,
// the driver notifies unit_link_notify_fd for every eight records or so.
StartResult unit_link_start();
const char* start_result_text(StartResult r);
bool unit_link_open();
// true when the port failed or went away since the last look (a hang-up).
bool unit_link_hung_up();
// Resets the unit and closes the port.
void unit_link_close();
// At the end: closes with a reset and leaves the unit with its idle program.
void unit_link_end();
