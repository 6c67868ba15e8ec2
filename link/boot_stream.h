// Boot stream of a DSP program: two header words carrying the word count, the program words, their
// 16-bit sum and the terminator 0xFF, every word low byte first. Pure; kivunit uses it too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace boot {

// The count field holds n - 1 in 11 bits.
constexpr size_t kMaxWords = 2048;
constexpr uint8_t kTerminator = 0xFF;

constexpr size_t stream_size(size_t words) { return 2 * words + 7; }

// 0xFF, then 0x08 plus bits 8..10 of n - 1.
constexpr uint16_t header_word1(size_t n) { return uint16_t(0x08FF | ((n - 1) & 0x0700)); }
// 0x80, then bits 0..7 of n - 1.
constexpr uint16_t header_word2(size_t n) { return uint16_t(0x0080 | (((n - 1) & 0x00FF) << 8)); }

// Sum of the words modulo 65536.
constexpr uint16_t checksum(const uint16_t* words, size_t n) {
    uint16_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum = uint16_t(sum + words[i]);
    return sum;
}

// Frames n words into out; returns the stream length, or 0 (nothing written) when n is not 1..2048
// or out has fewer than stream_size(n) bytes.
constexpr size_t frame(const uint16_t* words, size_t n, uint8_t* out, size_t out_size) {
    if (n < 1 || n > kMaxWords || out_size < stream_size(n)) return 0;
    size_t k = 0;
    auto put = [&](uint16_t w) {
        out[k++] = uint8_t(w & 0xFF);
        out[k++] = uint8_t(w >> 8);
    };
    put(header_word1(n));
    put(header_word2(n));
    for (size_t i = 0; i < n; ++i) put(words[i]);
    put(checksum(words, n));
    out[k++] = kTerminator;
    return k;
}

// The same at compile time; a program of 0 or more than 2048 words does not compile.
template <size_t N>
    requires(N >= 1 && N <= kMaxWords)
constexpr std::array<uint8_t, stream_size(N)> frame(const std::array<uint16_t, N>& words) {
    std::array<uint8_t, stream_size(N)> out{};
    frame(words.data(), N, out.data(), out.size());
    return out;
}

// --- Reading a stream (the unit's side) ---------------------------------------------------------

enum class Check { Ok, Short, BadHeader, BadLength, BadChecksum, BadTerminator };

constexpr const char* check_text(Check c) {
    switch (c) {
    case Check::Ok: return "ok";
    case Check::Short: return "incomplete";
    case Check::BadHeader: return "header";
    case Check::BadLength: return "length";
    case Check::BadChecksum: return "checksum";
    case Check::BadTerminator: return "terminator";
    }
    return "?";
}

// Number of program words announced by the first four bytes, or 0 when they are no header.
constexpr size_t header_words(const uint8_t* b) {
    if (b[0] != 0xFF || (b[1] & 0xF8) != 0x08 || b[2] != 0x80) return 0;
    return ((size_t(b[1] & 0x07) << 8) | b[3]) + 1;
}

struct Parsed {
    Check check = Check::Short;
    size_t words = 0; // announced by the header (0 when there is none)
};

// Checks a complete stream: header, length, sum and terminator. The words go to words_out (room
// for the announced count) when it is not null.
constexpr Parsed parse(const uint8_t* data, size_t size, uint16_t* words_out = nullptr) {
    Parsed p;
    if (size < 4) return p;
    p.words = header_words(data);
    if (p.words == 0) {
        p.check = Check::BadHeader;
        return p;
    }
    size_t want = stream_size(p.words);
    if (size < want) return p;
    if (size > want) {
        p.check = Check::BadLength;
        return p;
    }
    uint16_t sum = 0;
    for (size_t i = 0; i < p.words; ++i) {
        uint16_t w = uint16_t(data[4 + 2 * i] | (data[5 + 2 * i] << 8));
        sum = uint16_t(sum + w);
        if (words_out) words_out[i] = w;
    }
    uint16_t stored = uint16_t(data[4 + 2 * p.words] | (data[5 + 2 * p.words] << 8));
    if (stored != sum)
        p.check = Check::BadChecksum;
    else if (data[want - 1] != kTerminator)
        p.check = Check::BadTerminator;
    else
        p.check = Check::Ok;
    return p;
}

} // namespace boot
