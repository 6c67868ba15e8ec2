// Layout of our DSP programs: the row of interrupt vectors, a signature naming the program, the
// body, and a branch back to the entry. Pure; kivunit recognises the programs by the signature.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dsp {

// Every program is loaded at program address 0xFA00 and starts with its interrupt vectors, each a
// two-word branch: the opcode word, then the target.
constexpr uint16_t kBranch = 0xFF80;
constexpr uint16_t kOrigin = 0xFA00;
constexpr size_t kVectors = 7; // reset, three external interrupts, timer, serial receive, serial transmit

// After the vectors: two marker words and the program number.
constexpr uint16_t kMarker0 = 0x4B49, kMarker1 = 0x5631;
constexpr size_t kSignatureAt = 2 * kVectors;
constexpr size_t kEntry = kSignatureAt + 3; // first instruction
constexpr uint16_t kNop = 0x5500;

enum Program : uint16_t {
    kUnknown = 0,
    kIdle = 1,
    kTest = 2,
    kRms = 3,
    kChStatus = 4,
    kPeak = 5,
    kAnalyser = 6,
    kModifier = 7,
};

// The length of each program in words, as in the programs these stand in for, so that download
// times are alike; 0 for a number that is none of ours.
constexpr size_t program_words(uint16_t number) {
    switch (number) {
    case kIdle: return 19;
    case kTest: return 54;
    case kRms: return 437;
    case kChStatus: return 320;
    case kPeak: return 387;
    case kAnalyser: return 418;
    case kModifier: return 338;
    default: return 0;
    }
}

constexpr bool is_vector_target(uint16_t w) { return w >= kOrigin && w <= kOrigin + 0xFF; }

// The program of N words with the given number: vectors to the entry, signature, a body of NOPs
// (the measuring is done by the unit's firmware stand-in) and a branch back to the entry; the
// smallest program is only the branch.
template <size_t N>
    requires(N >= kEntry + 2)
constexpr std::array<uint16_t, N> program(uint16_t number) {
    std::array<uint16_t, N> w{};
    constexpr uint16_t entry = uint16_t(kOrigin + kEntry);
    for (size_t v = 0; v < kVectors; ++v) {
        w[2 * v] = kBranch;
        w[2 * v + 1] = entry;
    }
    w[kSignatureAt] = kMarker0;
    w[kSignatureAt + 1] = kMarker1;
    w[kSignatureAt + 2] = number;
    for (size_t i = kEntry; i < N - 2; ++i) w[i] = kNop;
    w[N - 2] = kBranch;
    w[N - 1] = entry;
    return w;
}

// The program number in a program's words, or kUnknown: at least one vector, then the markers.
constexpr uint16_t program_number(const uint16_t* w, size_t n) {
    size_t i = 0;
    while (i + 1 < n && w[i] == kBranch && is_vector_target(w[i + 1])) i += 2;
    if (i == 0 || i + 2 >= n) return kUnknown;
    if (w[i] != kMarker0 || w[i + 1] != kMarker1) return kUnknown;
    return w[i + 2];
}

} // namespace dsp
