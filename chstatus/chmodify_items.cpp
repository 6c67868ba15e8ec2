// The consumer and professional item tables of the modifier, with labels and defaults.
#include "chstatus/chmodify_items.h"

// Inverted: the category's generation bit reads the other way.
constexpr uint16_t INV = 1;
// Main audio: the word length items of 24-bit audio, and the AUX use that selects them.
constexpr uint16_t MAIN = 1;

// An entry's position is its item number: ConDefaults, CON_ITEM_NO_ORIGINAL (29),
// CON_ITEM_ORIGINAL (30) and the selections count from the top, so inserting or moving an entry
// shifts them. match() starts at 1 and takes the first entry of the row whose masked bits agree.
// The category mask 0x7F leaves bit 7 to row 6, while solid state memory tests four bits, so 0x08
// and 0x48 both find it. With byte 1 = 0x81 the CD entry matches, and its INV makes
// decode_consumer turn item 30 into 29.
const ChItem ConItems[CON_ITEMS] = {
    {0, 0x00, 0xFF, "Reserved", 0, 0, 0, 0},
    // row 1, byte 0: data use
    {0, 0x02, 0x00, "Digital Audio", 1, KEY_DATA_USE, 0, 0},
    {0, 0x02, 0x02, "Non-audio", 1, KEY_DATA_USE, 1, 0},
    // row 2: copyright
    {0, 0x04, 0x00, "Copyright asserted", 2, KEY_COPYRIGHT, 0, 0},
    {0, 0x04, 0x04, "Copyright not asserted", 2, KEY_COPYRIGHT, 1, 0},
    // row 3: emphasis
    {0, 0x38, 0x00, "None", 3, KEY_EMPHASIS, 1, 0},
    {0, 0x38, 0x08, "50/15us", 3, KEY_EMPHASIS, 2, 0},
    // row 4: mode
    {0, 0xC0, 0x00, "Mode 0", 4, 0, 0, 0},
    // row 5, byte 1: category code
    {1, 0x7F, 0x00, "General", 5, 0, 0, 0},
    {1, 0x7F, 0x40, "Experimental", 5, 0, 0, 0},
    {1, 0x0F, 0x08, "Solid state memory", 5, 0, 0, 0},
    {1, 0x7F, 0x04, "Broadcast rec. Japan", 5, 0, 0, INV},
    {1, 0x7F, 0x64, "Broadcast rec. USA", 5, 0, 0, INV},
    {1, 0x7F, 0x0C, "Broadcast rec. Europe", 5, 0, 0, INV},
    {1, 0x7F, 0x44, "Electronic software del.", 5, 0, 0, INV},
    {1, 0x7F, 0x02, "PCM encoder/decoder", 5, 0, 0, 0},
    {1, 0x7F, 0x22, "Digital sound sampler", 5, 0, 0, 0},
    {1, 0x7F, 0x12, "Digital signal mixer", 5, 0, 0, 0},
    {1, 0x7F, 0x1A, "Sample-rate converter", 5, 0, 0, 0},
    {1, 0x7F, 0x06, "A/D-conv. w/o copy prot.", 5, 0, 0, 0},
    {1, 0x7F, 0x16, "A/D-conv. with copy prot.", 5, 0, 0, 0},
    {1, 0x7F, 0x01, "CD comp. with IEC-908", 5, 0, 0, INV},
    {1, 0x7F, 0x09, "CD not comp. with IEC-908", 5, 0, 0, INV},
    {1, 0x7F, 0x49, "MD - Mini disc", 5, 0, 0, INV},
    {1, 0x7F, 0x05, "Synthesizer", 5, 0, 0, 0},
    {1, 0x7F, 0x0D, "Microphone", 5, 0, 0, 0},
    {1, 0x7F, 0x03, "DAT - Digital Audio Tape", 5, 0, 0, 0},
    {1, 0x7F, 0x0B, "Video tape recorder ", 5, 0, 0, 0},
    {1, 0x7F, 0x43, "DCC", 5, 0, 0, 0},
    // row 6: generation status
    {1, 0x80, 0x00, "No indication/no original", 6, 0, 0, 0},
    {1, 0x80, 0x80, "Original", 6, 0, 0, 0},
    // row 7, byte 2: source number
    {2, 0x0F, 0x00, "Unspecified", 7, 0, 0, 0},
    {2, 0x0F, 0x01, "1", 7, 0, 0, 0},
    {2, 0x0F, 0x02, "2", 7, 0, 0, 0},
    {2, 0x0F, 0x03, "3", 7, 0, 0, 0},
    {2, 0x0F, 0x04, "4", 7, 0, 0, 0},
    {2, 0x0F, 0x05, "5", 7, 0, 0, 0},
    {2, 0x0F, 0x06, "6", 7, 0, 0, 0},
    {2, 0x0F, 0x07, "7", 7, 0, 0, 0},
    {2, 0x0F, 0x08, "8", 7, 0, 0, 0},
    {2, 0x0F, 0x09, "9", 7, 0, 0, 0},
    {2, 0x0F, 0x0A, "10", 7, 0, 0, 0},
    {2, 0x0F, 0x0B, "11", 7, 0, 0, 0},
    {2, 0x0F, 0x0C, "12", 7, 0, 0, 0},
    {2, 0x0F, 0x0D, "13", 7, 0, 0, 0},
    {2, 0x0F, 0x0E, "14", 7, 0, 0, 0},
    {2, 0x0F, 0x0F, "15", 7, 0, 0, 0},
    // row 8: channel number
    {2, 0xF0, 0x00, "Unspecified", 8, 0, 0, 0},
    {2, 0xF0, 0x10, "A (Left in 2 ch. format)", 8, 0, 0, 0},
    {2, 0xF0, 0x20, "B (Right in 2 ch. format)", 8, 0, 0, 0},
    {2, 0xF0, 0x30, "C", 8, 0, 0, 0},
    {2, 0xF0, 0x40, "D", 8, 0, 0, 0},
    {2, 0xF0, 0x50, "E", 8, 0, 0, 0},
    {2, 0xF0, 0x60, "F", 8, 0, 0, 0},
    {2, 0xF0, 0x70, "G", 8, 0, 0, 0},
    {2, 0xF0, 0x80, "H", 8, 0, 0, 0},
    {2, 0xF0, 0x90, "I", 8, 0, 0, 0},
    {2, 0xF0, 0xA0, "J", 8, 0, 0, 0},
    {2, 0xF0, 0xB0, "K", 8, 0, 0, 0},
    {2, 0xF0, 0xC0, "L", 8, 0, 0, 0},
    {2, 0xF0, 0xD0, "M", 8, 0, 0, 0},
    {2, 0xF0, 0xE0, "N", 8, 0, 0, 0},
    {2, 0xF0, 0xF0, "O", 8, 0, 0, 0},
    // row 9, byte 3: sample frequency
    {3, 0x0F, 0x00, "44.1 kHz", 9, KEY_SAMPLE_FREQ, 0, 0},
    {3, 0x0F, 0x02, "48 kHz", 9, KEY_SAMPLE_FREQ, 1, 0},
    {3, 0x0F, 0x03, "32 kHz", 9, KEY_SAMPLE_FREQ, 2, 0},
    // row 10: clock accuracy
    {3, 0x30, 0x00, "Level II, 1000 ppm", 10, 0, 0, 0},
    {3, 0x30, 0x20, "Level III, variable pitch", 10, 0, 0, 0},
    {3, 0x30, 0x10, "Level I, 50 ppm", 10, 0, 0, 0},
};

// Word length patterns occur twice, so the value by itself does not identify an item.
// decode_professional reads row 7 first and passes its flag to match() as the family: bits 0x20 in
// row 8 give 23 bits (item 25) after main audio use, otherwise 19 bits (item 30). Row 7 therefore
// has to be decoded before row 8. Sample frequency indexes follow the consumer table, not the
// order here: 44.1 kHz is 0, 48 kHz is 1 and 32 kHz is 2.
const ChItem ProItems[PRO_ITEMS] = {
    {0, 0x00, 0xFF, "Reserved", 0, 0, 0, 0},
    // row 1, byte 0: data use
    {0, 0x02, 0x00, "Digital Audio", 1, KEY_DATA_USE, 0, 0},
    {0, 0x02, 0x02, "Non-audio", 1, KEY_DATA_USE, 1, 0},
    // row 2: emphasis
    {0, 0x1C, 0x00, "Not indicated", 2, KEY_EMPHASIS, 0, 0},
    {0, 0x1C, 0x04, "None", 2, KEY_EMPHASIS, 1, 0},
    {0, 0x1C, 0x0C, "50/15us", 2, KEY_EMPHASIS, 2, 0},
    {0, 0x1C, 0x1C, "CCIT J.17", 2, KEY_EMPHASIS, 3, 0},
    // row 3: locking of the source
    {0, 0x20, 0x00, "Locked", 3, 0, 0, 0},
    {0, 0x20, 0x20, "Unlocked", 3, 0, 0, 0},
    // row 4: sample frequency
    {0, 0xC0, 0x00, "Not indicated (48 kHz)", 4, KEY_SAMPLE_FREQ, 1, 0},
    {0, 0xC0, 0x80, "48 kHz", 4, KEY_SAMPLE_FREQ, 1, 0},
    {0, 0xC0, 0x40, "44.1 kHz", 4, KEY_SAMPLE_FREQ, 0, 0},
    {0, 0xC0, 0xC0, "32kHz", 4, KEY_SAMPLE_FREQ, 2, 0},
    // row 5, byte 1: channel mode
    {1, 0x0F, 0x00, "Not indicated", 5, 0, 0, 0},
    {1, 0x0F, 0x08, "Two channels", 5, 0, 0, 0},
    {1, 0x0F, 0x04, "Single channel", 5, 0, 0, 0},
    {1, 0x0F, 0x0C, "Primary/Secondary", 5, 0, 0, 0},
    {1, 0x0F, 0x02, "Stereophonic", 5, 0, 0, 0},
    // row 6: user bits
    {1, 0xF0, 0x00, "No user info indicated", 6, 0, 0, 0},
    {1, 0xF0, 0x80, "192 bit block structure", 6, 0, 0, 0},
    {1, 0xF0, 0xC0, "User defined application", 6, 0, 0, 0},
    // row 7, byte 2: use of the auxiliary bits
    {2, 0x07, 0x00, "Not defined", 7, 0, 0, 0},
    {2, 0x07, 0x04, "Used for main audio", 7, 0, 0, MAIN},
    {2, 0x07, 0x02, "Single coordin. signal", 7, 0, 0, 0},
    {2, 0x07, 0x06, "User defined application", 7, 0, 0, 0},
    // row 8: audio word length, in two families by the auxiliary bits' use
    {2, 0x38, 0x20, "23 bits", 8, KEY_WORD_LENGTH, 8, MAIN},
    {2, 0x38, 0x10, "22 bits", 8, KEY_WORD_LENGTH, 7, MAIN},
    {2, 0x38, 0x30, "21 bits", 8, KEY_WORD_LENGTH, 6, MAIN},
    {2, 0x38, 0x08, "20 bits", 8, KEY_WORD_LENGTH, 5, MAIN},
    {2, 0x38, 0x28, "24 bits", 8, KEY_WORD_LENGTH, 9, MAIN},
    {2, 0x38, 0x20, "19 bits", 8, KEY_WORD_LENGTH, 3, 0},
    {2, 0x38, 0x10, "18 bits", 8, KEY_WORD_LENGTH, 2, 0},
    {2, 0x38, 0x30, "17 bits", 8, KEY_WORD_LENGTH, 1, 0},
    {2, 0x38, 0x08, "16 bits", 8, KEY_WORD_LENGTH, 0, 0},
    {2, 0x38, 0x28, "20 bits", 8, KEY_WORD_LENGTH, 4, 0},
    {2, 0x38, 0x00, "Not indicated", 8, KEY_WORD_LENGTH, 1, 0},
    // row 9, byte 4: reference signal
    {4, 0x03, 0x00, "Not reference signal", 9, 0, 0, 0},
    {4, 0x03, 0x02, "Grade 1 reference signal", 9, 0, 0, 0},
    {4, 0x03, 0x01, "Grade 2 reference signal", 9, 0, 0, 0},
};

// The consumer format has no fields in rows 11 to 13; their labels are empty strings because the
// drawing code asks for a label in all CM_ROWS rows. An entry left out would leave a null pointer
// at the end of the array.
const char* const ConLabels[CM_ROWS] = {
    "Channel use", "Data use",       "Copyright",      "Emphasis",         "Mode",
    "Category",    "Generation status", "Source number", "Channel number", "Sample frequency",
    "Clock accuracy", "", "", "",
};

// Rows 10 to 13 have labels but no entries in ProItems: cell_text fills them from origin,
// destination, sample and time. The order has to agree with the row numbers in ProItems and the
// PRO_ROW constants.
const char* const ProLabels[CM_ROWS] = {
    "Channel use",       "Data use",       "Emphasis",     "Locking of source", "Sample frequency",
    "Channel mode",      "User bits mode", "AUX bits use", "Audio word length", "Reference signal",
    "Origin",            "Destination",    "Sample number", "Time of day",
};

// Item numbers indexed by row: row 5 starts at 8, General, and row 6 at 30, Original. Row 0 is the
// format itself and rows 11 to 13 hold no items, so they are 0. The other numbers must each name
// an item of their own row.
const uint16_t ConDefaults[CM_ROWS] = {0, 1, 3, 5, 7, 8, 30, 31, 47, 63, 66, 0, 0, 0};
// Row 7 starts at 21 and row 8 at 33, 16 bits, both of the family without main audio; moving one
// to the other family means moving both. The 1s in rows 10 to 13 select no item, since cell_text
// reads the data fields for those rows.
const uint16_t ProDefaults[CM_ROWS] = {0, 1, 3, 7, 9, 17, 18, 21, 33, 36, 1, 1, 1, 1};

const ChItem* ChModify_Items(uint16_t professional) { return professional ? ProItems : ConItems; }
// Goes with ChModify_Items for the same format: a loop over 69 entries would run past the 39 of
// ProItems.
int ChModify_ItemCount(uint16_t professional) { return professional ? PRO_ITEMS : CON_ITEMS; }
const char* const* ChModify_Labels(uint16_t professional) { return professional ? ProLabels : ConLabels; }
