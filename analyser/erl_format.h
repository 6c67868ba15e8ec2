// The error and level file (".erl") byte for byte: five header texts separated by "\", one byte
// 0, then the step entries of the step buffer. Pure functions, used by the file commands and
// by kivtool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

constexpr int kErlFields = 5; // title, comment, date and time, source, over count
constexpr int kErlTitle = 0, kErlComment = 1, kErlSource = 3;
constexpr uint8_t kErlSeparator = '\\';
// Characters each header text is read into at most: title, comment and source 255, the date and
// time 99, the over count 3. Longer texts are cut there; the rest of the text is skipped.
constexpr size_t kErlFieldPlaces[kErlFields] = {255, 255, 99, 255, 3};
extern const char* const kErlFieldNames[kErlFields]; // "title", "comment", ...

struct ErlHeader {
    std::string texts[kErlFields]; // in file order
};

// The entries a save writes: one past the last entry (searching down from entry 6059) whose
// left level is not 65535; 0 for a buffer without data.
int Erl_BodyEntries(const uint8_t* step_buffer);

// The first byte of a header text that the file cannot hold, or -1: "\" would end the text and
// 0 the header, and the texts after it would be read into the wrong places. They are not escaped.
int Erl_TextFault(std::string_view text);
// Why a text cannot be kept, for a message: "The title cannot hold "\" (0x5C): the file
// separates its texts with it."
std::string Erl_TextRefusal(int field, uint8_t c);

// Appends the header: the texts joined by "\" and the 0 byte. A header with a text that the file
// cannot hold is refused: nothing is appended, the result is false and *bad_field (if given) is
// the first such text.
bool Encode_ErlHeader(const ErlHeader& header, std::string& out, int* bad_field = nullptr);
// Appends the body: the first Erl_BodyEntries entries of step_buffer.
void Encode_ErlBody(const uint8_t* step_buffer, std::string& out);

// One byte of the file at a time, -1 at its end.
using ByteSource = std::function<int()>;

struct ErlHeaderRead {
    ErlHeader header;       // texts not found stay empty
    int fields = 0;         // texts read (each with the separator after it, or the end)
    bool terminated = false; // the header ended with its 0 byte
    bool cut[kErlFields] = {}; // the text was longer than its place
    int last_separator = -1; // byte after the last text read: 0, "\" or -1 (end of file)
};
// Reads the header as the analyser does: each text is the longest run of bytes that are neither
// "\" nor 0, then one separator byte; a 0 ends the header, and after the fifth text the header
// ends whatever its separator was (a "\" inside a text thus shifts the following texts).
ErlHeaderRead Read_ErlHeader(const ByteSource& next);

struct ErlBodyRead {
    size_t bytes = 0;        // bytes stored into the buffer (at most 30400)
    bool more = false;       // the file goes on after 30400 bytes of body
    int entries = 0;         // entries that count: the complete ones, and a last one that lacks
                             // only its flag byte (that byte is then 0)
};
// Reads the body into step_buffer from offset 0, at most 30400 bytes; the bytes of a partial last
// entry stay over the previous contents.
ErlBodyRead Read_ErlBody(const ByteSource& next, uint8_t* step_buffer);

// A source over bytes in memory.
ByteSource bytes_source(const std::string& bytes, size_t* pos);
