// Checks of channel status: one block (format, CRCC, reserved codes, fields that contradict each
// other), the two subframes of one interface (every bit that differs, and whether it may), and a
// block against the sample rate measured on the line. Pure: kivtool and the bits window share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CsVerdict {
    bool fault = false;
    std::string check; // what was checked: "CRCC", "Emphasis", "A/B Sample frequency"
    std::string where; // the bytes and bits concerned: "byte 23", "byte 0 bits 6-7"
    std::string text;  // what was found, and for a fault why it is one
};
using CsVerdicts = std::vector<CsVerdict>;

// Standard sample rates a professional block is judged against, in Hz.
constexpr double kCsRates[] = {22050, 24000, 32000, 44100, 48000, 88200, 96000, 176400, 192000};

CsVerdicts Cs_CheckBlock(const uint8_t* block);
// block a: the first (A, left) subframe; b: the second.
CsVerdicts Cs_CheckPair(const uint8_t* a, const uint8_t* b);
// measured_hz: the rate of the line (from the unit's sample-period count).
CsVerdicts Cs_CheckRate(const uint8_t* block, double measured_hz);

// The verdict on a professional block's CRCC alone (the window shows it on its own).
CsVerdict Cs_CheckCrcc(const uint8_t* block);
// The rate the block states in Hz (1/1.001 scaling applied), 0 when it states none.
double Cs_StatedRate(const uint8_t* block);
// The rate of the line from the unit's sample-period count: 16384 * 10^7 / count.
double Cs_CountRate(uint32_t count);
// Deviation of measured from stated in parts per million.
double Cs_Ppm(double measured, double stated);
// true when any verdict is a fault.
bool Cs_AnyFault(const CsVerdicts& v);
// One line: "ok    CRCC, byte 23: 0x32, the CRC over bytes 0-22" or "fault ...". In the program's
// 8-bit character set.
std::string Cs_VerdictLine(const CsVerdict& v);
