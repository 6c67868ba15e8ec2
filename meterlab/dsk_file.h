// DSK files, the tagged hexadecimal text that holds meterlab's DSP program: reading a file's
// program words (checked in full before anything is sent) and writing a program as such a file.
// Pure.
//
// The file is a sequence of tokens separated by white space. The first begins with K (the program
// header). Then "1" + 4 hex digits is the entry point; "9" + 4 hex digits is a load address,
// followed in the same token by data fields (a tag character, in practice B, and 4 hex digits),
// each one program word, up to the checksum field tagged 7, after which the token is not read;
// ":" ends the file. The data words of all "9" tokens form one program in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dsk {

// The loader's token buffer: 511 characters and the terminating zero.
constexpr size_t kTokenMax = 511;

// The value of the four characters after the token's first character, read as hexadecimal up to
// the first character that is no hex digit; those five characters are taken off the front of the
// token (all of it when it is shorter).
uint16_t read4(std::string_view& token);

enum class Error {
    None,
    NoHeader,     // the first token does not begin with K (or the file is empty)
    BadTag,       // a token whose first character is not 1, 9 or :
    ShortField,   // a field with fewer than four characters after its tag
    NoChecksum,   // a 9 token whose data run does not end with a 7 field
    LongToken,    // a token longer than the loader's buffer
    NoWords,      // no data word at all: the header would announce 2048 words
    TooManyWords, // more than a boot stream can carry
};
const char* error_text(Error e);

// Reads a file piece by piece. The words are kept only while the file is valid.
struct Reader {
    Error error = Error::None;
    bool header_seen = false;
    bool ended = false; // the ":" token has been read: the rest of the file is not
    std::string token;  // the token being collected
    bool token_too_long = false;
    std::vector<uint16_t> words;
    uint16_t entry = 0; // read, not used
};

// Feeds the next characters of the file.
void feed(Reader& r, std::string_view text);
// Whether the rest of the file can be left unread (":" read, or the file refused).
bool done(const Reader& r);
// The end of the file: takes the last token and checks the whole. Returns r.error.
Error finish(Reader& r);

// A complete file's text at once.
struct Program {
    Error error = Error::None;
    std::vector<uint16_t> words;
};
Program read_text(std::string_view text);

// The file of a program loaded at origin: a K header naming it, the entry point, records of up to
// 8 words at their load addresses, each with its checksum field and the end-of-record tag F, one
// record a line, and ":" at the end. The checksum is the two's complement of the sum of the
// record's characters up to and including the 7 tag.
std::string write_text(const std::string& name, const uint16_t* words, size_t n, uint16_t origin, uint16_t entry);

} // namespace dsk
