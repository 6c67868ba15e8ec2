// The no-data watch: when the last accepted record of the running function came, whether bytes
// came since, and the sign the window shows once records have stayed away too long.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

// Why no record came, as far as the link can tell.
enum class NoDataReason { Nothing, Garbled, HungUp };

struct NoDataState {
    bool watching = false;      // a function's link is up and its records are awaited
    uint32_t last_record_ms = 0; // tick count of the last accepted record (or of the link start)
    uint32_t bytes_since = 0;    // bytes drained since that record
    uint32_t last_bytes_ms = 0;  // tick count of the last bytes drained
    uint16_t record_ms = 0;      // the function's record interval
    bool shown = false;          // the sign is up
    std::string text;            // what it says
    uint32_t records = 0;        // records accepted since the program started
};
extern NoDataState no_data;
void reset_no_data_state();

// The link of a function with records every record_ms came up: the watch starts from now.
void NoData_LinkUp(uint16_t record_ms);
// The link went down: nothing is watched.
void NoData_LinkDown();
// A receive operation accepted a record: it feeds the watchdog and restarts the watch.
void Record_Accepted();
// The receive drain handed on n bytes.
void NoData_Bytes(uint32_t n);

// How long records may stay away before the sign shows: four record intervals, at least 1 s.
uint32_t NoData_Threshold(uint16_t record_ms);
// The sign's text: the heading, the reason (with what the driver said, when it said something)
// and the time since the last good record in whole seconds.
std::string NoData_Text(NoDataReason reason, const std::string& detail, uint32_t since_ms);
// What the sign should say now (empty: no sign), from the watch, the clock and the port.
std::string NoData_Now(uint32_t now_ms, bool hung_up, const std::string& detail);
// How the sign reaches the window: the shell installs the window manager's overlay, so that a
// program without one (kivmon) links the receive operations all the same.
using NoDataSign = void (*)(HWND hWnd, const char* text); // "" takes the sign away
void Set_NoDataSign(NoDataSign sign);

// The no-data timer's tick: shows, updates or takes away the sign on hWnd.
void NoData_Tick(HWND hWnd);
// How often the tick runs.
constexpr uint16_t kNoDataTickMs = 250;
