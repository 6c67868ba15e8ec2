// Reading and writing DSK files: the tokens, their fields and the program words.
#include "meterlab/dsk_file.h"

#include "link/boot_stream.h"

#include <cstdio>

namespace dsk {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The white space that separates tokens: blanks, tabs and line ends.
bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A field: its tag and four characters.
constexpr size_t kField = 5;

void fail(Reader& r, Error e) {
    if (r.error == Error::None) r.error = e;
}

// A load address and its data fields up to the checksum field.
void load_record(Reader& r, std::string_view t) {
    if (t.size() < kField) return fail(r, Error::ShortField);
    read4(t); // the load address: the boot loader places the program itself
    for (;;) {
        if (t.empty()) return fail(r, Error::NoChecksum);
        if (t.front() == '7') return; // the checksum and the end of the record are not read
        if (t.size() < kField) return fail(r, Error::ShortField);
        uint16_t w = read4(t);
        if (r.words.size() >= boot::kMaxWords) return fail(r, Error::TooManyWords);
        r.words.push_back(w);
    }
}

void take_token(Reader& r) {
    std::string_view t = r.token;
    if (!r.header_seen) {
        r.header_seen = true;
        if (t.front() != 'K') fail(r, Error::NoHeader);
        return;
    }
    switch (t.front()) {
    case '1':
        if (t.size() < kField) return fail(r, Error::ShortField);
        r.entry = read4(t);
        break;
    case '9': load_record(r, t); break;
    case ':': r.ended = true; break;
    default: fail(r, Error::BadTag); break;
    }
}

void end_token(Reader& r) {
    if (r.token.empty() || done(r)) return;
    take_token(r);
    r.token.clear();
}

} // namespace

uint16_t read4(std::string_view& token) {
    unsigned v = 0;
    for (size_t i = 1; i < kField && i < token.size(); ++i) {
        int d = hex_digit(token[i]);
        if (d < 0) break;
        v = v * 16 + unsigned(d);
    }
    token.remove_prefix(token.size() < kField ? token.size() : kField);
    return uint16_t(v);
}

const char* error_text(Error e) {
    switch (e) {
    case Error::None: return "valid";
    case Error::NoHeader: return "no program header";
    case Error::BadTag: return "unknown tag";
    case Error::ShortField: return "short field";
    case Error::NoChecksum: return "record without checksum";
    case Error::LongToken: return "token too long";
    case Error::NoWords: return "no program words";
    case Error::TooManyWords: return "more than 2048 words";
    }
    return "?";
}

void feed(Reader& r, std::string_view text) {
    for (char c : text) {
        if (done(r)) return;
        if (space(c)) {
            end_token(r);
        } else if (r.token.size() < kTokenMax) {
            r.token.push_back(c);
        } else {
            fail(r, Error::LongToken); // never cut into a different program
        }
    }
}

bool done(const Reader& r) { return r.ended || r.error != Error::None; }

Error finish(Reader& r) {
    end_token(r);
    if (r.error == Error::None) {
        if (!r.header_seen)
            fail(r, Error::NoHeader);
        else if (r.words.empty())
            fail(r, Error::NoWords);
    }
    if (r.error != Error::None) r.words.clear();
    return r.error;
}

Program read_text(std::string_view text) {
    Reader r;
    feed(r, text);
    Program p;
    p.error = finish(r);
    p.words = std::move(r.words);
    return p;
}

std::string write_text(const std::string& name, const uint16_t* words, size_t n, uint16_t origin, uint16_t entry) {
    std::string out;
    char field[8];
    // A record's characters up to its 7 tag, then the checksum field and F.
    auto record = [&](std::string body) {
        body += '7';
        uint16_t sum = 0;
        for (char c : body) sum = uint16_t(sum + uint8_t(c));
        snprintf(field, sizeof field, "%04XF\n", unsigned(uint16_t(-sum)));
        out += body;
        out += field;
    };
    snprintf(field, sizeof field, "K%04X", unsigned(n & 0xFFFF));
    out += field;
    out += name;
    out += '\n';
    snprintf(field, sizeof field, "1%04X", unsigned(entry));
    record(field);
    constexpr size_t kPerRecord = 8;
    for (size_t i = 0; i < n; i += kPerRecord) {
        snprintf(field, sizeof field, "9%04X", unsigned(uint16_t(origin + i)));
        std::string body = field;
        for (size_t k = i; k < n && k < i + kPerRecord; ++k) {
            snprintf(field, sizeof field, "B%04X", unsigned(words[k]));
            body += field;
        }
        record(body);
    }
    out += ":\n";
    return out;
}

} // namespace dsk
