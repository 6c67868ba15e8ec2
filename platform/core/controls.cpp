// Control logic shared by the window managers: integer fields, sorted lists, prefix selection.
#include "platform/core/controls.h"

#include <strings.h>

namespace core {
namespace {
// Parses 16-bit number fields and searches string lists by linear scan, ignoring letter case; no
// state is kept between calls.
bool blank(char c) { return c == ' ' || c == '\t'; }
} // namespace

int parse_dlg_int(const char* text, bool is_signed, bool* ok) {
    if (ok) *ok = false;
    if (!text) return 0;
    const char* p = text;
    while (blank(*p)) ++p;
    bool negative = false;
    if (*p == '-' && is_signed) {
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    long value = 0;
    // The limit applies to the magnitude, so a minus sign allows one more: "-32768" passes,
    // "32768" fails when signed.
    const long limit = is_signed ? (negative ? 32768 : 32767) : 65535;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checking after each digit stops long input before value can overflow.
        if (value > limit) return 0;
    }
    while (blank(*p)) ++p;
    if (*p != '\0') return 0;
    if (ok) *ok = true;
    return int(negative ? -value : value);
}

size_t sorted_insert_index(const std::vector<std::string>& entries, const char* text) {
    size_t i = 0;
    while (i < entries.size() && strcasecmp(entries[i].c_str(), text ? text : "") <= 0) ++i;
    // Landing behind equal entries keeps them in insertion order.
    return i;
}

int find_prefix(const std::vector<std::string>& entries, const char* prefix) {
    if (!prefix) return -1;
    // An empty prefix has length 0 and so matches the first entry, if there is one.
    const size_t n = std::char_traits<char>::length(prefix);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].size() >= n && strncasecmp(entries[i].c_str(), prefix, n) == 0) return int(i);
    return -1;
}

} // namespace core
