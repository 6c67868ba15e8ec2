// The bits window's model: the blocks, the change log and its CSV.
#include "chstatus/chbits_model.h"
#include "chstatus/cs_fields.h"
#include "platform/core/ansi_text.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const kSubframe[2] = {"A", "B"};

// Quotes a field only if it holds a comma, quote or newline, and doubles inner quotes: a "b", c
// becomes "a ""b"", c".
std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

} // namespace

bool ChBits_Take(ChBitsModel& m, const uint8_t* a, const uint8_t* b, double measured, const std::string& time,
                 uint8_t (*changed)[24]) {
    const uint8_t* now[2] = {a, b};
    // The first pair and a change of rate alone also count as changes, so the window redraws
    // although nothing is logged.
    bool any = !m.have || measured != m.measured;
    // For the first pair each bit is marked changed. The size is written out because changed is a
    // pointer here and sizeof would give the pointer's size.
    if (changed) std::memset(changed, m.have ? 0 : 0xFF, 2 * 24);
    for (int sf = 0; sf < 2 && m.have; ++sf)
        for (int byte = 0; byte < 24; ++byte) {
            const uint8_t d = uint8_t(m.blocks[sf][byte] ^ now[sf][byte]);
            if (!d) continue;
            any = true;
            if (changed) changed[sf][byte] = d;
            for (int bit = 0; bit < 8; ++bit) {
                if (!((d >> bit) & 1)) continue;
                // What a bit means depends on the rest of its block, so the field is looked up in
                // both the new and the old block.
                const CsField& f = Cs_FieldAt(now[sf], byte, bit);
                const CsField& before = Cs_FieldAt(m.blocks[sf], byte, bit);
                std::string meaning = std::string(f.name) + ": ";
                if (std::strcmp(f.name, before.name) == 0)
                    meaning += Cs_FieldText(m.blocks[sf], before) + " -> " + Cs_FieldText(now[sf], f);
                else // the format changed under the bit
                    meaning += Cs_FieldText(now[sf], f);
                // One entry per bit, not per field: going from 0x40 to 0x80 logs bits 6 and 7
                // separately.
                m.log.push_back({time, uint8_t(sf), uint8_t(byte), uint8_t(bit), uint8_t((m.blocks[sf][byte] >> bit) & 1),
                                 uint8_t((now[sf][byte] >> bit) & 1), meaning});
            }
        }
    // Trimmed once per pair, from the front: 100003 entries lose the oldest 3, and dropped grows
    // by 3.
    if (m.log.size() > CB_LOG_MAX) {
        const size_t drop = m.log.size() - CB_LOG_MAX;
        m.log.erase(m.log.begin(), m.log.begin() + long(drop));
        m.dropped += drop;
    }
    // The old blocks are overwritten only now, since the loop above reads them for the old values
    // and meanings.
    std::memcpy(m.blocks[0], a, 24);
    std::memcpy(m.blocks[1], b, 24);
    m.measured = measured;
    m.have = true;
    return any;
}

std::string ChBits_Csv(const ChBitsModel& m) {
    std::string s = "time,subframe,byte,bit,old,new,meaning\n";
    for (const ChBitsChange& c : m.log)
        s += c.time + "," + kSubframe[c.subframe] + "," + std::to_string(c.byte) + "," + std::to_string(c.bit) + "," +
             std::to_string(c.was) + "," + std::to_string(c.now) + "," + csv_field(ansi_to_utf8(c.meaning.c_str())) +
             "\n";
    return s;
}

std::string ChBits_LogLine(const ChBitsChange& c) {
    char head[64];
    // Gives for example "13:04:59.250  A  byte  0 bit 6  0 -> 1  "; padding the byte number to two
    // places keeps the columns aligned.
    std::snprintf(head, sizeof head, "%s  %s  byte %2d bit %d  %d -> %d  ", c.time.c_str(), kSubframe[c.subframe],
                  c.byte, c.bit, c.was, c.now);
    return head + c.meaning;
}

std::string ChBits_Describe(const uint8_t* block, int subframe, int byte, int bit) {
    const CsField& f = Cs_FieldAt(block, byte, bit);
    std::string where = Cs_Where(f);
    // A field of several bits is named by its range, so the exact bit asked about is added.
    if (f.first != f.last) where += " (byte " + std::to_string(byte) + " bit " + std::to_string(bit) + ")";
    return std::string(kSubframe[subframe]) + " " + where + "  " + f.name + ": " + Cs_FieldText(block, f);
}
