// Conversions between the system's 8-bit texts and Qt strings, and the edit field's integers.
#include "platform/qt/qt_internal.h"

#include <cstring>

namespace qtp {

namespace {

// Lead bytes and continuation bytes only; overlong forms are let through.
bool valid_utf8(const unsigned char* s, int n) {
    for (int i = 0; i < n;) {
        unsigned char c = s[i];
        int more;
        if (c < 0x80) more = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2) more = 1;
        else if ((c & 0xF0) == 0xE0) more = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4) more = 3;
        else return false;
        for (int k = 1; k <= more; ++k)
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

} // namespace

QString from_ansi(const char* text, int length) {
    if (!text) return {};
    int n = length < 0 ? int(std::strlen(text)) : int(strnlen(text, size_t(length)));
    auto* u = reinterpret_cast<const unsigned char*>(text);
    if (valid_utf8(u, n)) return QString::fromUtf8(text, n);
    return QString::fromLatin1(text, n);
}

size_t to_ansi(const QString& text, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    size_t n = 0;
    for (QChar c : text) {
        if (n + 1 >= size) break;
        char16_t u = c.unicode();
        buffer[n++] = u < 256 ? char(u) : '?';
    }
    buffer[n] = 0;
    return n;
}

QString strip_mnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

int parse_dlg_int(const QString& text, bool is_signed, bool* ok) {
    *ok = false;
    qsizetype i = 0, n = text.size();
    while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (is_signed && i < n && text[i] == u'-') {
        negative = true;
        ++i;
    }
    qsizetype first = i;
    long value = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 65535) return 0;
        ++i;
    }
    if (i == first) return 0;
    while (i < n && text[i] == u' ') ++i;
    if (i != n) return 0;
    if (negative) value = -value;
    if (is_signed ? (value < -32768 || value > 32767) : value > 65535) return 0;
    *ok = true;
    return int(value);
}

} // namespace qtp
