// Encoding and decoding of the error and level file.
#include "analyser/erl_format.h"

#include "analyser/analyser_state.h"
#include "base/char_name.h"

// Converts between a recording in memory and the bytes of its file. Header and body have separate
// calls on one byte stream, and the header goes first, since its last separator marks where the
// body begins. No body length is stored: writing finds it by scanning the buffer, reading goes on
// until the source or the buffer ends.
const char* const kErlFieldNames[kErlFields] = {"title", "comment", "date and time", "source", "over count"};

int Erl_BodyEntries(const uint8_t* step_buffer) {
    // Entry 6059 starts at offset 30295; an entry whose first two bytes are FF FF holds no data.
    int offset = (kPresetEntries - 1) * kStepEntryBytes;
    while (offset >= 0 && step_buffer[offset] == 0xFF && step_buffer[offset + 1] == 0xFF) offset -= kStepEntryBytes;
    // Without data the scan ends at offset -5, which gives 0 entries; data last seen in entry 2
    // (offset 10) gives 3.
    return offset / kStepEntryBytes + 1;
}

// A zero byte is reported as 0, so callers must test for >= 0, not for truth.
int Erl_TextFault(std::string_view text) {
    for (char c : text)
        if (c == char(kErlSeparator) || c == '\0') return uint8_t(c);
    return -1;
}

std::string Erl_TextRefusal(int field, uint8_t c) {
    return std::string("The ") + kErlFieldNames[field] + " cannot hold " + Char_Name(c) + ": the file " +
           (c == kErlSeparator ? "separates its texts" : "ends its header") + " with it.";
}

bool Encode_ErlHeader(const ErlHeader& header, std::string& out, int* bad_field) {
    for (int i = 0; i < kErlFields; ++i)
        if (Erl_TextFault(header.texts[i]) >= 0) {
            if (bad_field) *bad_field = i;
            return false;
        }
    for (int i = 0; i < kErlFields; ++i) {
        if (i) out += char(kErlSeparator);
        out += header.texts[i];
    }
    out += '\0';
    return true;
}

void Encode_ErlBody(const uint8_t* step_buffer, std::string& out) {
    out.append(reinterpret_cast<const char*>(step_buffer), size_t(Erl_BodyEntries(step_buffer)) * kStepEntryBytes);
}

ErlHeaderRead Read_ErlHeader(const ByteSource& next) {
    ErlHeaderRead r;
    for (int field = 0; field < kErlFields; ++field) {
        std::string& text = r.header.texts[field];
        int b;
        // Bytes beyond the place are still consumed, so that the next text starts right after the
        // separator.
        while ((b = next()) > 0 && b != kErlSeparator) {
            if (text.size() < kErlFieldPlaces[field]) text += char(b);
            else r.cut[field] = true;
        }
        r.fields = field + 1;
        r.last_separator = b;
        if (b <= 0) break; // the 0 byte ends the header early; so does the end of the file
    }
    r.terminated = r.last_separator == 0;
    return r;
}

ErlBodyRead Read_ErlBody(const ByteSource& next, uint8_t* step_buffer) {
    ErlBodyRead r;
    int b = 0;
    while (r.bytes < size_t(kStepBufferBytes) && (b = next()) >= 0) step_buffer[r.bytes++] = uint8_t(b);
    // The loop tests the count before it reads, so a full buffer has taken no extra byte; this
    // probe consumes one.
    if (r.bytes == size_t(kStepBufferBytes)) r.more = next() >= 0;
    // 12 bytes give 2 entries; 14 bytes leave a remainder of 4, so byte 14 is zeroed and 3 count.
    r.entries = int(r.bytes / kStepEntryBytes);
    if (r.bytes % kStepEntryBytes == kStepEntryBytes - 1) {
        // Only the flag byte is missing: the entry counts, with no error bits.
        step_buffer[r.bytes] = 0;
        ++r.entries;
    }
    return r;
}

ByteSource bytes_source(const std::string& bytes, size_t* pos) {
    // The source keeps references: bytes and pos must outlive it. The unsigned cast keeps 0xFF
    // apart from the end mark -1.
    return [&bytes, pos]() { return *pos < bytes.size() ? int(uint8_t(bytes[(*pos)++])) : -1; };
}
