// The no-data watch and the text of its sign.
#include "link/no_data.h"

#include "base/program.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/kernel.h"

#include <algorithm>

// Keeps one shared record of when good records and raw bytes last came, and turns it into the
// sign's text. The link start and end switch the watch on and off, the receive side stamps records
// and bytes, and a periodic tick compares those stamps with the clock. Sign changes pass through
// show, which remembers the last text.
NoDataState no_data;

void reset_no_data_state() { no_data = NoDataState{}; }

namespace {

NoDataSign g_sign = nullptr;

// The sign as the watch says it now; the window is told only of a change.
void show(HWND hWnd, const std::string& text) {
    // The text counts whole seconds, so ticks within the same second usually stop here and the
    // window is not called again.
    if (text == no_data.text) return;
    no_data.text = text;
    no_data.shown = !text.empty();
    if (g_sign) g_sign(hWnd, text.c_str());
}

} // namespace

void Set_NoDataSign(NoDataSign sign) { g_sign = sign; }

void NoData_LinkUp(uint16_t record_ms) {
    // An interval of 0 leaves the watch off, so such a function never gets a sign.
    no_data.watching = record_ms > 0;
    no_data.record_ms = record_ms;
    no_data.last_record_ms = kernel::get_tick_count();
    no_data.bytes_since = 0;
}

void NoData_LinkDown() {
    no_data.watching = false;
    show(program.hKIVWnd, {});
}

void Record_Accepted() {
    Watchdog_Feed();
    no_data.last_record_ms = kernel::get_tick_count();
    no_data.bytes_since = 0;
    ++no_data.records;
    // Takes the sign down at once instead of at the next tick.
    if (no_data.shown) show(program.hKIVWnd, {});
}

void NoData_Bytes(uint32_t n) {
    no_data.bytes_since += n;
    no_data.last_bytes_ms = kernel::get_tick_count();
}

// An interval of 200 ms gives 800, raised to 1000; 500 ms gives 2000.
uint32_t NoData_Threshold(uint16_t record_ms) { return std::max<uint32_t>(1000, 4u * record_ms); }

std::string NoData_Text(NoDataReason reason, const std::string& detail, uint32_t since_ms) {
    std::string text = "No data from the unit\n";
    switch (reason) {
    case NoDataReason::HungUp: text += "The line hung up"; break;
    case NoDataReason::Garbled: text += "Bytes arrive, but no good record"; break;
    case NoDataReason::Nothing: text += "Nothing received"; break;
    }
    if (!detail.empty()) text += ": " + detail;
    text += "\nLast good record " + std::to_string(since_ms / 1000) + " s ago";
    return text;
}

std::string NoData_Now(uint32_t now_ms, bool hung_up, const std::string& detail) {
    if (!no_data.watching) return {};
    // Unsigned subtraction stays right when the tick count wraps past zero.
    const uint32_t since = now_ms - no_data.last_record_ms;
    const uint32_t threshold = NoData_Threshold(no_data.record_ms);
    if (since < threshold) return {};
    // Bytes that still come say the records are spoilt; the rest of a record cut short by a
    // silent line does not.
    const bool bytes_arrive = no_data.bytes_since > 0 && now_ms - no_data.last_bytes_ms < threshold;
    // A hang-up outranks bytes that came shortly before it.
    const NoDataReason reason = hung_up        ? NoDataReason::HungUp
                                : bytes_arrive ? NoDataReason::Garbled
                                               : NoDataReason::Nothing;
    return NoData_Text(reason, detail, since);
}

void NoData_Tick(HWND hWnd) {
    const bool hung_up = serial_link.idComDev >= 0 && comm::port_hung_up(serial_link.idComDev);
    show(hWnd, NoData_Now(kernel::get_tick_count(), hung_up, hung_up ? comm::last_failure() : std::string()));
}
