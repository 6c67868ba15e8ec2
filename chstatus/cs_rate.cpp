// A block's stated sample rate against the rate measured on the line: the deviation in ppm, judged
// by the consumer clock accuracy level, or for a professional block against the standard rates.
#include "chstatus/cs_check.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Compares the rate a block states with a measured one and returns a single verdict. Cs_CheckRate
// gets the stated rate from Cs_StatedRate, then takes one of two paths: a professional rate must
// be the standard rate nearest to the measurement and within 1000 ppm, while a consumer rate must
// lie within the limit of its accuracy level. The measurement must be checked as positive before
// the nearest rate is sought, because that search takes logarithms.
std::string khz(double hz) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", hz / 1000.0);
    // Three decimals are always printed, so the trimming stops at the point at the latest:
    // "44.100" becomes "44.1", and "48.000" becomes "48." and then "48".
    std::string s = t;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s + " kHz";
}

std::string measured_text(double measured, double stated) {
    char t[80];
    std::snprintf(t, sizeof t, "measured %.1f Hz, %+.1f ppm", measured, Cs_Ppm(measured, stated));
    return t;
}

// The standard rate nearest to hz, the rates scaled by 1/1.001 included.
double nearest_standard(double hz) {
    double best = kCsRates[0];
    for (double r : kCsRates)
        for (double rate : {r, r / 1.001})
            if (std::fabs(std::log(hz / rate)) < std::fabs(std::log(hz / best))) best = rate;
    return best;
}

std::string named_rate(double measured) {
    const double n = nearest_standard(measured);
    char t[120];
    std::snprintf(t, sizeof t, "measured %.1f Hz, nearest standard rate %s (%+.1f ppm)", measured, khz(n).c_str(),
                  Cs_Ppm(measured, n));
    return t;
}

// One ppm absorbs rounding yet keeps a rate apart from its 1/1.001 version, about 1000 ppm away.
bool same_rate(double a, double b) { return std::fabs(a - b) < 1e-6 * b; }

} // namespace

double Cs_StatedRate(const uint8_t* b) {
    if (!(b[0] & 0x01)) {
        switch (b[3] & 0x0F) {
        case 0x00: return 44100;
        case 0x02: return 48000;
        case 0x03: return 32000;
        case 0x04: return 22050;
        case 0x06: return 24000;
        case 0x08: return 88200;
        case 0x0A: return 96000;
        case 0x0C: return 176400;
        case 0x0E: return 192000;
        case 0x09: return 768000;
        default: return 0; // not indicated, or reserved
        }
    }
    double rate = 0;
    switch (b[0] & 0xC0) {
    case 0x40: rate = 44100; break;
    case 0x80: rate = 48000; break;
    case 0xC0: rate = 32000; break;
    // Byte 4 is consulted only when byte 0 states no rate, so byte 0 wins if both do.
    default:
        switch (b[4] & 0x78) {
        case 0x08: rate = 24000; break;
        case 0x10: rate = 96000; break;
        case 0x18: rate = 192000; break;
        case 0x48: rate = 22050; break;
        case 0x50: rate = 88200; break;
        case 0x58: rate = 176400; break;
        default: break; // not indicated, user defined or reserved
        }
    }
    // Applies to rates from either byte: 48000 becomes about 47952.05.
    if (rate > 0 && (b[4] & 0x80)) rate /= 1.001;
    return rate;
}

// A count of 0 is taken as 1 to avoid dividing by zero; 3413333 gives about 48000 Hz.
double Cs_CountRate(uint32_t count) { return 163840000000.0 / double(count ? count : 1); }

double Cs_Ppm(double measured, double stated) { return (measured - stated) / stated * 1e6; }

CsVerdicts Cs_CheckRate(const uint8_t* b, double measured) {
    const bool professional = b[0] & 0x01;
    const std::string check = "Sample rate";
    const std::string where = professional ? ((b[0] & 0xC0) ? "byte 0 bits 6-7, byte 4 bit 7" : "byte 4 bits 3-7")
                                           : "byte 3 bits 0-5";
    // Written as a negation so that NaN is caught too.
    if (!(measured > 0)) return {{true, check, where, "no rate measured"}};
    const double stated = Cs_StatedRate(b);
    if (stated <= 0) return {{false, check, where, "none stated; " + named_rate(measured)}};
    const std::string said = "stated " + khz(stated) + ", " + measured_text(measured, stated);
    const double ppm = std::fabs(Cs_Ppm(measured, stated));
    if (professional) {
        const double n = nearest_standard(measured);
        // Needed besides the ppm limit: with 48 kHz stated, 47960 Hz is only 833 ppm off but
        // nearer 47.952 kHz, so it is faulted.
        if (!same_rate(n, stated)) return {{true, check, where, said + ": nearer " + khz(n)}};
        if (ppm > 1000) return {{true, check, where, said + ": more than 1000 ppm off"}};
        return {{false, check, where, said}};
    }
    // Consumer: the clock accuracy level of byte 3 bits 4-5. Level III lets the rate follow a
    // pitch control within 12.5 % of the nominal rate.
    double limit = 1000;
    std::string level = "Level II (\xB1" "1000 ppm)";
    // Limits are in ppm, so 125000 is 12.5 %. The reserved code 0x30 keeps the 1000 ppm limit and
    // changes only the text.
    switch (b[3] & 0x30) {
    case 0x10: limit = 50, level = "Level I (\xB1" "50 ppm)"; break;
    case 0x20: limit = 125000, level = "Level III, variable pitch (\xB1" "12.5 %)"; break;
    case 0x30: level = "Level II (\xB1" "1000 ppm), the level code being reserved"; break;
    default: break;
    }
    if (ppm > limit) return {{true, check, where, said + ": beyond " + level}};
    return {{false, check, where, said + ", within " + level}};
}
