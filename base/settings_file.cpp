// Reading and formatting the lines of "KIV1.INI".
#include "base/settings_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The keys in file order. A line is given to the first key that its start matches.
enum Key {
    kAlwaysTop, kIgnErr, kFont, kLMmax, kLMmin, kLMswitch, kOverMax, kHoldCycles, kCOMPort,
    kCOMBaud, kSafeMode, kScrSave, kPositions, kPrintfont, kPrintpage, kKeyCount
};
constexpr const char* kKeys[kKeyCount] = {
    "AlwaysTop", "IgnErr",  "Font",     "LMmax",            "LMmin",     "LMswitch",  "OverMax",  "HoldCycles",
    "COMPort",   "COMBaud", "SafeMode", "ScrSave_deactive", "Positions", "Printfont", "Printpage",
};

constexpr size_t kTextMax = 5;      // port name and download rate
constexpr size_t kFaceNameMax = 31; // LOGFONT face name without its terminator

// One integer as strtol reads it with base 0: white space, an optional sign, then decimal,
// hexadecimal after "0x" or octal after a leading "0". false when no digit is there.
bool read_int(const char*& p, long& value) {
    char* end = nullptr;
    value = std::strtol(p, &end, 0);
    if (end == p) return false;
    p = end;
    return true;
}

// Integers separated by commas. Each is stored as soon as it converts; reading stops at the
// first one that does not convert or that is not preceded by its comma. Returns how many were
// stored.
template <typename Store> int read_list(const char*& p, int count, Store store) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*p != ',') return i;
            ++p;
        }
        long value = 0;
        if (!read_int(p, value)) return i;
        store(i, value);
    }
    return count;
}

// The file keeps 16-bit values; a value read is taken modulo 2^16 (bytes modulo 2^8).
int16_t low16(long v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
uint8_t low8(long v) { return static_cast<uint8_t>(v); }

void read_font(const char* p, LOGFONT& lf) {
    int16_t* const words[5] = {&lf.lfHeight, &lf.lfWidth, &lf.lfEscapement, &lf.lfOrientation, &lf.lfWeight};
    uint8_t* const bytes[8] = {&lf.lfItalic,        &lf.lfUnderline,     &lf.lfStrikeOut, &lf.lfCharSet,
                               &lf.lfOutPrecision, &lf.lfClipPrecision, &lf.lfQuality,   &lf.lfPitchAndFamily};
    int read = read_list(p, 13, [&](int i, long v) {
        if (i < 5)
            *words[i] = low16(v);
        else
            *bytes[i - 5] = low8(v);
    });
    // The face name follows the thirteenth comma and runs to the end of the line.
    if (read < 13 || *p != ',') return;
    ++p;
    size_t n = strnlen(p, kFaceNameMax);
    std::memcpy(lf.lfFaceName, p, n);
    lf.lfFaceName[n] = '\0';
}

// The first word up to white space. A word longer than the variable holds is not taken: a port
// name cut short could name another port, so the previous value stays.
void read_text(const char* p, char (&out)[kTextMax + 1]) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    size_t n = 0;
    while (p[n] && !std::isspace(static_cast<unsigned char>(p[n]))) ++n;
    if (n == 0 || n > kTextMax) return;
    std::memcpy(out, p, n);
    out[n] = '\0';
}

// One integer into a 16-bit variable, signed or not.
template <typename Word> void read_word(const char* p, Word& out) {
    static_assert(sizeof(Word) == 2);
    long v = 0;
    if (read_int(p, v)) out = static_cast<Word>(static_cast<uint16_t>(v));
}

void apply(Key key, const char* value, Settings& s) {
    switch (key) {
    case kAlwaysTop: read_word(value, s.AlwaysTop); break;
    case kIgnErr: read_word(value, s.IgnErr); break;
    case kFont: read_font(value, s.lf); break;
    case kLMmax: read_word(value, s.LMyscmax); break;
    case kLMmin: read_word(value, s.LMyscmin); break;
    case kLMswitch: read_word(value, s.LMyswitch); break;
    case kOverMax: read_word(value, s.OverMax); break;
    case kHoldCycles: read_word(value, s.HoldCycles); break;
    case kCOMPort: read_text(value, s.COMPort); break;
    case kCOMBaud: read_text(value, s.COMBaud); break;
    case kSafeMode: read_word(value, s.SafeMode); break;
    case kScrSave: read_word(value, s.ScrSave_deactive); break;
    case kPositions:
        read_list(value, 28, [&](int i, long v) {
            RECT& r = s.Positions[i / 4];
            int16_t* const sides[4] = {&r.left, &r.top, &r.right, &r.bottom};
            *sides[i % 4] = low16(v);
        });
        break;
    case kPrintfont: read_font(value, s.Printfont); break;
    case kPrintpage: read_list(value, 4, [&](int i, long v) { s.Printpage[i] = low16(v); }); break;
    case kKeyCount: break;
    }
}

void append(std::string& out, const char* format, auto... values) {
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, format, values...);
    if (n > 0) out.append(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
}

void append_line_end(std::string& out) { out += "\r\n"; }

void append_font(std::string& out, const char* key, const LOGFONT& lf) {
    out += key;
    out += '=';
    for (int v : {int(lf.lfHeight), int(lf.lfWidth), int(lf.lfEscapement), int(lf.lfOrientation), int(lf.lfWeight),
                  int(lf.lfItalic), int(lf.lfUnderline), int(lf.lfStrikeOut), int(lf.lfCharSet),
                  int(lf.lfOutPrecision), int(lf.lfClipPrecision), int(lf.lfQuality), int(lf.lfPitchAndFamily)})
        append(out, "%i,", v);
    out.append(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    append_line_end(out);
}

void append_int(std::string& out, const char* key, int value) {
    out += key;
    append(out, "=%i", value);
    append_line_end(out);
}

void append_text(std::string& out, const char* key, const char (&text)[kTextMax + 1]) {
    out += key;
    out += '=';
    out.append(text, strnlen(text, kTextMax));
    append_line_end(out);
}

} // namespace

void parse_settings_line(std::string_view line, Settings& s) {
    if (line.size() > kSettingsLineMax) return;
    char buffer[kSettingsLineMax + 1];
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\0';
    for (int k = 0; k < kKeyCount; ++k) {
        size_t n = std::strlen(kKeys[k]);
        if (line.size() < n || std::memcmp(buffer, kKeys[k], n) != 0) continue;
        // The key and the one character after it (the "="); a line that is only the key has
        // nothing to read.
        size_t start = n + 1 <= line.size() ? n + 1 : line.size();
        apply(static_cast<Key>(k), buffer + start, s);
        return;
    }
}

void settings_feed(SettingsReader& reader, std::string_view bytes, Settings& s) {
    for (char c : bytes) {
        if (c == '\n') {
            size_t n = reader.length;
            if (n > 0 && reader.line[n - 1] == '\r') --n;
            if (!reader.too_long) parse_settings_line(std::string_view(reader.line, n), s);
            reader.length = 0;
            reader.too_long = false;
            continue;
        }
        if (reader.too_long) continue;
        // One place more than the longest line, for the CR of its CR LF.
        if (reader.length == kSettingsLineMax + 1) {
            reader.too_long = true;
            continue;
        }
        reader.line[reader.length++] = c;
    }
}

void settings_finish(SettingsReader& reader, Settings& s) {
    size_t n = reader.length;
    if (n > 0 && reader.line[n - 1] == '\r') --n;
    if (!reader.too_long && reader.length > 0) parse_settings_line(std::string_view(reader.line, n), s);
    reader.length = 0;
    reader.too_long = false;
}

void parse_settings(std::string_view text, Settings& s) {
    SettingsReader reader;
    settings_feed(reader, text, s);
    settings_finish(reader, s);
}

std::string format_settings(const Settings& s) {
    std::string out = "[Settings]\r\n";
    append_int(out, kKeys[kAlwaysTop], s.AlwaysTop);
    append_int(out, kKeys[kIgnErr], s.IgnErr);
    append_font(out, kKeys[kFont], s.lf);
    append_int(out, kKeys[kLMmax], s.LMyscmax);
    append_int(out, kKeys[kLMmin], s.LMyscmin);
    append_int(out, kKeys[kLMswitch], s.LMyswitch);
    append_int(out, kKeys[kOverMax], s.OverMax);
    append_int(out, kKeys[kHoldCycles], s.HoldCycles);
    append_text(out, kKeys[kCOMPort], s.COMPort);
    append_text(out, kKeys[kCOMBaud], s.COMBaud);
    append_int(out, kKeys[kSafeMode], s.SafeMode);
    append_int(out, kKeys[kScrSave], s.ScrSave_deactive);
    out += kKeys[kPositions];
    out += '=';
    for (const RECT& r : s.Positions) append(out, "%i,%i,%i,%i,", r.left, r.top, r.right, r.bottom);
    append_line_end(out);
    append_font(out, kKeys[kPrintfont], s.Printfont);
    out += kKeys[kPrintpage];
    append(out, "=%i,%i,%i,%i", s.Printpage[0], s.Printpage[1], s.Printpage[2], s.Printpage[3]);
    append_line_end(out);
    return out;
}
