// Reading and writing the recording state as an error and level file (no drawing: kivtool uses it).
#include "analyser/erl_data.h"

#include "analyser/analyser_state.h"
#include "base/program.h"

#include <cstring>

namespace {

constexpr int kAnalyserComment = FUNC_ANALYSER; // the file viewer shares the analyser's comment

// The places of the five texts, in file order.
char* field_place(int field) {
    switch (field) {
    case 0: return analyser.Title;
    case 1: return program.Comments[kAnalyserComment];
    case 2: return analyser.DateTime;
    case 3: return analyser.Source;
    default: return analyser.OverText;
    }
}

} // namespace

ErlHeader Current_ErlHeader() {
    ErlHeader h;
    for (int i = 0; i < kErlFields; ++i) h.texts[i].assign(field_place(i), strnlen(field_place(i), kErlFieldPlaces[i]));
    return h;
}

ErlHeaderRead Read_ErlHeaderFields(const ByteSource& next) {
    ErlHeaderRead r = Read_ErlHeader(next);
    for (int i = 0; i < kErlFields; ++i) {
        // Each text fits its place: the reader cuts it there.
        char* place = field_place(i);
        std::memcpy(place, r.header.texts[i].data(), r.header.texts[i].size());
        place[r.header.texts[i].size()] = '\0';
    }
    return r;
}

ErlBodyRead Load_ErlData(const ByteSource& next) {
    ErlBodyRead r = Read_ErlBody(next, analyser.StepBuffer);
    for (int i = 0; i < r.entries; ++i) Account_Entry(step_entry(i));
    analyser.Term = uint16_t(r.entries);
    return r;
}

void Write_ErlData(std::string& out) {
    Encode_ErlBody(analyser.StepBuffer, out);
}
