// The bit fields of a channel status block, professional (AES3) and consumer (IEC 60958-3): where
// each lies, what it is called and what its value means. The checker, the bits view and the
// change log name bits through this one table.
#pragma once

#include <cstdint>
#include <string>

enum class CsKind : uint8_t {
    Codes,       // a value out of a list; a value not in the list is reserved
    Zero,        // reserved bits: 0 in every block
    Free,        // bits whose value is the block's own (no code, no judgement)
    Number,      // a small number: "n" (consumer source number, 0 = unspecified)
    Letter,      // consumer channel number: 0 unspecified, 1 ... 15 "A" ... "O"
    ProChannel,  // professional byte 3: channel number, or multichannel mode and channel
    WordLength,  // the word length, whose texts follow the stated maximum
    Category,    // consumer category (byte 1 bits 0-6)
    Generation,  // consumer generation status (byte 1 bit 7), read by the category
    Chars,       // professional origin / destination: four 7-bit characters
    Address,     // professional sample number / time of day: 32 bits, lowest byte first
    Reliability, // professional byte 22 bits 4-7: which data fields are unreliable
    Crcc,        // professional byte 23
};

struct CsCode {
    uint8_t value;
    const char* text;
};

struct CsField {
    uint8_t first, last; // bytes the field spans
    uint8_t mask;        // its bits in each of these bytes
    const char* name;
    CsKind kind;
    const CsCode* codes = nullptr;
    uint8_t ncodes = 0;
};

// The fields of a block's own format (byte 0 bit 0), in byte and bit order; n gets their number.
const CsField* Cs_Fields(const uint8_t* block, int& n);
// The field that carries bit `bit` (0 ... 7) of byte `byte` (0 ... 23), in the block's format.
const CsField& Cs_FieldAt(const uint8_t* block, int byte, int bit);
// What the field says in this block, e.g. "48 kHz", "Reserved code 0x18", "\"KIV1\"".
std::string Cs_FieldText(const uint8_t* block, const CsField& f);
// true when the field's value is a reserved or undefined one.
bool Cs_FieldReserved(const uint8_t* block, const CsField& f);
// "byte 0 bits 2-4", "byte 3 bit 7", "bytes 6-9".
std::string Cs_Where(const CsField& f);
std::string Cs_BitsWhere(int byte, uint8_t mask);
// The field's bits of the block as one number, lowest byte first (fields of up to 4 bytes).
uint32_t Cs_FieldValue(const uint8_t* block, const CsField& f);
// true when the field has the same bits in both blocks.
bool Cs_FieldsEqual(const uint8_t* a, const uint8_t* b, const CsField& f);
