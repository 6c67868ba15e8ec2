// Conversions between the system's 8-bit texts (Windows-1252) and Qt strings, and the shared
// reading of integer fields.
#include "platform/core/ansi_text.h"
#include "platform/core/controls.h"
#include "platform/qt/qt_internal.h"

#include <cstring>

namespace qtp {

namespace {

// The byte for each character, built from the forward conversion so both agree.
struct AnsiEncoder {
    std::map<char16_t, char> high; // 0x80 ... 0x9F
    AnsiEncoder() {
        for (int b = 0x80; b < 0xA0; ++b) {
            char c = char(b);
            QString s = QString::fromStdString(ansi_to_utf8(&c, 1));
            // Bytes that do not decode to exactly one UTF-16 unit get no entry.
            if (s.size() == 1) high[s[0].unicode()] = c;
        }
    }
    char encode(char16_t u) const {
        // Here the character code is the byte itself. The rest goes through the map: U+20AC gives
        // 0x80, and a character without an entry gives '?'.
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) return char(u);
        auto it = high.find(u);
        return it == high.end() ? '?' : it->second;
    }
};

} // namespace

QString from_ansi(const char* text, int length) {
    if (!text) return {};
    // A negative length means the text ends at its null; otherwise reading stops at the null or at
    // length, whichever comes first.
    int n = length < 0 ? int(std::strlen(text)) : int(strnlen(text, size_t(length)));
    return QString::fromStdString(ansi_to_utf8(text, n));
}

size_t to_ansi(const QString& text, char* buffer, size_t size) {
    static const AnsiEncoder encoder;
    if (!buffer || size == 0) return 0;
    size_t n = 0;
    for (QChar c : text) {
        // Keeps one byte for the terminator: with size 4, "abcde" becomes "abc" and 3 is returned.
        if (n + 1 >= size) break;
        buffer[n++] = encoder.encode(c.unicode());
    }
    buffer[n] = 0;
    return n;
}

std::string to_ansi(const QString& text) {
    // Each UTF-16 unit makes one byte, so nothing is cut; resize then drops the terminator.
    std::string s(size_t(text.size()) + 1, '\0');
    s.resize(to_ansi(text, s.data(), s.size()));
    return s;
}

// "&File" gives "File", "A && B" gives "A & B", and a lone trailing & disappears.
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
    return core::parse_dlg_int(to_ansi(text).c_str(), is_signed, ok);
}

} // namespace qtp
