// Mode strings ("COM2:19200,n,8,2") parsed into line settings.
#include "platform/comm.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace comm {
namespace {

// Skips blanks; returns the next comma-separated field (without blanks) in out.
bool next_field(const char*& p, char* out, size_t size) {
    while (*p == ' ' || *p == '\t') ++p;
    size_t n = 0;
    while (*p && *p != ',') {
        if (*p != ' ' && *p != '\t') {
            if (n + 1 >= size) return false;
            out[n++] = *p;
        }
        ++p;
    }
    out[n] = 0;
    if (*p == ',') ++p;
    return true;
}

// The two-digit abbreviations of the classic mode command ("96" for 9600) and full numbers.
uint32_t parse_baud(const char* s) {
    if (!*s) return 0;
    for (const char* q = s; *q; ++q)
        if (!isdigit(uint8_t(*q))) return 0;
    long v = strtol(s, nullptr, 10);
    switch (v) {
    case 11: return 110;
    case 15: return 150;
    case 30: return 300;
    case 60: return 600;
    case 12: return 1200;
    case 24: return 2400;
    case 48: return 4800;
    case 96: return 9600;
    case 19: return 19200;
    default: break;
    }
    return (v >= 50 && v <= 4000000) ? uint32_t(v) : 0;
}

} // namespace

int build_comm_dcb(const char* mode, DCB* dcb) {
    if (!mode || !dcb) return -1;
    while (*mode == ' ') ++mode;
    // Port name "COM1".."COM4", then ':'.
    if (strncasecmp(mode, "COM", 3) != 0 || mode[3] < '1' || mode[3] > '4' || mode[4] != ':') return -1;
    DCB d;
    d.Id = int16_t(mode[3] - '0');
    const char* p = mode + 5;

    char field[16];
    if (!next_field(p, field, sizeof field)) return -1;
    d.BaudRate = parse_baud(field);
    if (d.BaudRate == 0) return -1;

    // Parity, data bits and stop bits may be left out: n, 8, 1.
    if (!next_field(p, field, sizeof field)) return -1;
    if (field[0]) {
        char c = char(tolower(uint8_t(field[0])));
        if (field[1] || !strchr("neoms", c)) return -1;
        d.Parity = c;
    }
    if (!next_field(p, field, sizeof field)) return -1;
    if (field[0]) {
        if (field[1] || field[0] < '5' || field[0] > '8') return -1;
        d.ByteSize = uint8_t(field[0] - '0');
    }
    if (!next_field(p, field, sizeof field)) return -1;
    if (field[0]) {
        if (strcmp(field, "1") == 0)
            d.StopBits = 1;
        else if (strcmp(field, "2") == 0)
            d.StopBits = 2;
        else
            return -1;
    }
    while (*p == ' ') ++p;
    if (*p) return -1;
    *dcb = d;
    return 0;
}

} // namespace comm
