// The modifier's item tables: every selectable value of a channel status field as byte, mask,
// value and text, for consumer and professional blocks; the row labels and the default selections.
#pragma once

#include <cstdint>

constexpr int CM_ROWS = 14;      // table rows 0 ... 13
constexpr int CON_ITEMS = 69;    // ConItems 0 ... 68
constexpr int PRO_ITEMS = 39;    // ProItems 0 ... 38
constexpr int CM_KEYS = 10;      // cross-format keys 0 ... 9
constexpr int CM_TEXT_LEN = 30;  // an item text with its terminating 0

// Cross-format keys: items of both formats with the same key and index mean the same value.
constexpr uint8_t KEY_NONE = 0, KEY_DATA_USE = 2, KEY_COPYRIGHT = 3, KEY_EMPHASIS = 4,
                  KEY_SAMPLE_FREQ = 6, KEY_WORD_LENGTH = 7;

struct ChItem {
    uint8_t byte;  // byte 0 ... 23 of the block
    uint8_t mask;  // the bits of that byte the item describes
    uint8_t value; // their value for this item
    const char* text;
    uint8_t row;   // table row 1 ... 10; 0 for the placeholder
    uint8_t key;   // cross-format key, KEY_NONE when the field exists in one format only
    uint8_t index; // the value's number within its key
    // Consumer: the category has the inverted generation bit. Professional: the item belongs to
    // 24-bit main audio (the auxiliary bits carry audio).
    uint16_t flag;
};

// Item 0 of both tables is the placeholder "Reserved" that an unmatched field shows.
extern const ChItem ConItems[CON_ITEMS];
extern const ChItem ProItems[PRO_ITEMS];

extern const char* const ConLabels[CM_ROWS];
extern const char* const ProLabels[CM_ROWS];

// Item numbers selected at start, rows 0 ... 13.
extern const uint16_t ConDefaults[CM_ROWS];
extern const uint16_t ProDefaults[CM_ROWS];

// Consumer rows 1 ... 10 and professional rows 1 ... 9 hold items.
constexpr int CON_ITEM_ROWS = 10;
constexpr int PRO_ITEM_ROWS = 9;
// Rows with a special meaning.
constexpr int CON_ROW_CATEGORY = 5, CON_ROW_GENERATION = 6;
constexpr int PRO_ROW_AUX = 7, PRO_ROW_WORD_LENGTH = 8;
constexpr int PRO_ROW_ORIGIN = 10, PRO_ROW_DESTINATION = 11, PRO_ROW_SAMPLE = 12, PRO_ROW_TIME = 13;
constexpr uint16_t CON_ITEM_NO_ORIGINAL = 29, CON_ITEM_ORIGINAL = 30;

// The table of a format (professional nonzero) and its item count.
const ChItem* ChModify_Items(uint16_t professional);
int ChModify_ItemCount(uint16_t professional);
const char* const* ChModify_Labels(uint16_t professional);
