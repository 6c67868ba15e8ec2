// The framing every record of the unit shares: the sync byte 0xFF, the position counted from it,
// the sum of the nibbles and the check byte. Each parser keeps a RecordFrame, names its record's
// layout and feeds every byte through frame_byte before it looks at the byte's position.
#pragma once

#include <cstdint>

constexpr uint8_t kRecordSync = 0xFF;

// Where a record's check byte stands and where the position stops until the next sync byte, so
// that a record without its next sync is never taken twice.
struct RecordLayout {
    uint8_t check_pos;
    uint8_t limit;
};

struct RecordFrame {
    uint8_t bytenum = 0; // position of the last byte: 0 for the sync byte; stops at the layout's limit
    uint8_t chksum = 0;  // 8-bit sum of the bytes below 16 since the sync byte
    bool stray = false;  // a data byte of 16 or more since the sync byte: the record is garbled
};

struct FramedByte {
    uint8_t pos = 0;       // the byte's position in its record: 0 for the sync byte
    bool accepted = false; // the byte is the check byte of a record that passes
};

// Takes one byte into the frame. After the sync byte each byte up to the check byte carries one
// nibble, so it is below 16; a byte of 16 or more there never comes from the unit (noise, or a
// unit sending at another rate than the line's) and the record is refused even when its check
// nibble happens to match, which one garbled frame in 16 does. The check byte's low nibble is that
// of the sum, the check byte itself included when below 16.
inline FramedByte frame_byte(RecordFrame& f, uint8_t b, const RecordLayout& layout) {
    if (f.bytenum < layout.limit) ++f.bytenum;
    if (b == kRecordSync) {
        f.bytenum = 0;
        f.chksum = 0;
        f.stray = false;
    }
    if (b < 16) f.chksum = uint8_t(f.chksum + b);
    FramedByte r;
    r.pos = f.bytenum;
    if (r.pos >= 1 && r.pos < layout.check_pos && b >= 16) f.stray = true;
    r.accepted = r.pos == layout.check_pos && !f.stray && (b & 15) == (f.chksum & 15);
    return r;
}

// The unit's status code, debounced: ErCt counts erroneous records up to max and clean ones down
// to 0; Error takes the code once ErCt reaches show_at and is cleared once it falls below
// clear_below. Each function names its thresholds.
struct StatusDebounce {
    uint8_t max, show_at, clear_below;
};
inline void debounce_status(uint8_t& ErCt, uint8_t& Error, uint8_t code, bool erroneous, const StatusDebounce& d) {
    if (erroneous) {
        if (ErCt < d.max) ++ErCt;
        if (ErCt >= d.show_at) Error = code;
    } else {
        if (ErCt > 0) --ErCt;
        if (ErCt < d.clear_below) Error = 0;
    }
}

// A value of several nibbles arrives least significant nibble first: each byte's nibble is
// shifted in from the top (a stray high nibble falls off).
inline uint16_t shift_in_nibble(uint16_t field, uint8_t b) {
    return uint16_t((uint32_t(b) << 12) + (field >> 4));
}
inline uint8_t shift_in_nibble(uint8_t field, uint8_t b) {
    return uint8_t((uint32_t(b) << 4) + (field >> 4));
}
