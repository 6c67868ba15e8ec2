// The channel status display model and the decoder that fills it from two channel status blocks.
#pragma once

#include "platform/gdi.h"

#include <cstdint>

constexpr int CH_ROWS = 15;      // rows 0 ... 14 of the table
constexpr int CH_BLOCK = 24;     // bytes of one channel status block (192 bits)
constexpr int CH_LABEL_LEN = 24; // up to 23 characters
constexpr int CH_VALUE_LEN = 32; // up to 31 characters

// ChFlags: copy-protection evidence found while decoding one subframe.
constexpr uint8_t CHF_COPYRIGHT = 0x01;   // consumer: copyright asserted
constexpr uint8_t CHF_ALTERNATING = 0x02; // consumer: the copyright bit alternates
constexpr uint8_t CHF_CD = 0x04;          // consumer: CD compatible with IEC-908
constexpr uint8_t CHF_NO_ORIGINAL = 0x08; // consumer: "No indication/no original"
constexpr uint8_t CHF_NON_AUDIO = 0x10;   // either format: data use is non-audio

// Status codes of the unit.
constexpr uint8_t CHS_OK = 0, CHS_CRC = 1, CHS_RECEIVE = 3, CHS_RECEIVE2 = 5, CHS_NOLOCK = 7;

// Texts are in the program's 8-bit character set (Windows-1252): the clock accuracy texts carry
// the plus-minus sign 0xB1, and printouts and files take these bytes as they are.
struct ChStatusModel {
    char ChLabel[CH_ROWS][CH_LABEL_LEN] = {};
    char ChValue[2][CH_ROWS][CH_VALUE_LEN] = {}; // [subframe][row]; row 14 of subframe 1 only
    uint16_t ChReliable[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}}; // rows 10 ... 13; 0 shows greyed
    // Found while decoding each subframe; kept for inspection.
    uint8_t ChFlags[2] = {};
    uint16_t InvertedL[2] = {}; // the category's generation bit has the inverted sense
    uint16_t MainAudio[2] = {}; // professional auxiliary bits carry main audio (24-bit words)
};
// Read by the display and by printing.
extern ChStatusModel chstat;
void reset_chstatus_model();

// Decodes two blocks into a complete model. alt1/alt2: the unit's alternation flags (byte 0 bit 2:
// the copyright bit alternates). count: sample periods as measured by the unit. status: 0, 1 CRC
// error in a professional block, 3/5 receive error, 7 no lock; ignerr set ignores the status.
ChStatusModel ChStatus_Decode(const uint8_t* block1, const uint8_t* block2, const uint8_t* alt1,
                              const uint8_t* alt2, uint32_t count, uint8_t status, uint16_t ignerr);

// Decodes into chstat (honouring the IgnErr setting) and redraws the value cells on hDC.
void Decode_ChStatus(gdi::HDC hDC, const uint8_t* block1, const uint8_t* block2, const uint8_t* alt1,
                     const uint8_t* alt2, uint32_t count, uint8_t status);
