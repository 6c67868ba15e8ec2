// Channel status file rows: "label\tsubframe 1\tsubframe 2\n", items stored by their texts so
// that the file stays readable and independent of the table order.
#include "chstatus/cst_format.h"

#include <cstdio>
#include <cstring>

namespace {

void line(std::string& text, const char* label, const char* v1, const char* v2) {
    text += label;
    text += '\t';
    text += v1;
    text += '\t';
    text += v2;
    text += '\n';
}

void number_line(std::string& text, const char* label, uint32_t v1, uint32_t v2) {
    char a[16], b[16];
    std::snprintf(a, sizeof a, "%lu", static_cast<unsigned long>(v1));
    std::snprintf(b, sizeof b, "%lu", static_cast<unsigned long>(v2));
    line(text, label, a, b);
}

// A field of at most four characters, as a string.
std::string field(const char* f) { return std::string(f, strnlen(f, 4)); }

// The item of the row whose text is exactly `text`; with family >= 0 only items of that family.
int find_item(const ChItem* items, int count, int row, std::string_view text, int family) {
    for (int i = 1; i < count; ++i)
        if (items[i].row == row && text == items[i].text && (family < 0 || items[i].flag == family)) return i;
    return 0;
}

// An item's text; a selection outside the table is the placeholder.
const char* item_text(const ChItem* items, int count, uint16_t sel) { return items[sel < count ? sel : 0].text; }

uint32_t decimal(std::string_view v) {
    uint64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') break;
        n = n * 10 + uint64_t(c - '0');
        if (n > 0xFFFFFFFFu) return 0xFFFFFFFFu; // no larger value fits the field
    }
    return uint32_t(n);
}

void set_field(char* f, std::string_view v) {
    std::memset(f, 0, CM_FIELD);
    // A row without its second value gives an empty view, whose data may be null.
    if (!v.empty()) std::memcpy(f, v.data(), v.size() < 4 ? v.size() : 4);
}

// Splits off the next line (without its line feed) from the front of rest.
std::string_view next_line(std::string_view& rest) {
    const size_t lf = rest.find('\n');
    const std::string_view l = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    return l;
}

// The word length row's texts, looked up once every row is read: the AUX use line that decides
// their family may come after them.
struct WordLengths {
    std::string_view text[2];
    bool read = false;
};

void load_row(OutStateT& out, int row, std::string_view v[2], WordLengths& lengths) {
    if (out.professional && row == PRO_ROW_WORD_LENGTH) {
        lengths = {{v[0], v[1]}, true};
        return;
    }
    for (int sf = 0; sf < 2; ++sf) {
        ChModOut& s = out.sf[sf];
        if (!out.professional) {
            if (const int item = find_item(ConItems, CON_ITEMS, row, v[sf], -1)) s.con[row] = uint16_t(item);
        } else if (row <= PRO_ITEM_ROWS) {
            if (const int item = find_item(ProItems, PRO_ITEMS, row, v[sf], -1)) s.pro[row] = uint16_t(item);
        } else if (row == PRO_ROW_ORIGIN) {
            set_field(s.origin, v[sf]);
        } else if (row == PRO_ROW_DESTINATION) {
            set_field(s.destination, v[sf]);
        } else if (row == PRO_ROW_SAMPLE) {
            s.sample = decimal(v[sf]);
        } else if (row == PRO_ROW_TIME) {
            s.time = decimal(v[sf]);
        }
    }
}

} // namespace

void Cst_Write(const OutStateT& out, std::string& text) {
    if (!out.professional) {
        text += '\n';
        line(text, ConLabels[0], "Consumer", "Consumer");
        for (int row = 1; row <= CON_ITEM_ROWS; ++row)
            line(text, ConLabels[row], item_text(ConItems, CON_ITEMS, out.sf[0].con[row]),
                 item_text(ConItems, CON_ITEMS, out.sf[1].con[row]));
        return;
    }
    text += '\n';
    line(text, ProLabels[0], "Professional", "Professional");
    for (int row = 1; row <= PRO_ITEM_ROWS; ++row)
        line(text, ProLabels[row], item_text(ProItems, PRO_ITEMS, out.sf[0].pro[row]),
             item_text(ProItems, PRO_ITEMS, out.sf[1].pro[row]));
    line(text, ProLabels[PRO_ROW_ORIGIN], field(out.sf[0].origin).c_str(), field(out.sf[1].origin).c_str());
    line(text, ProLabels[PRO_ROW_DESTINATION], field(out.sf[0].destination).c_str(),
         field(out.sf[1].destination).c_str());
    number_line(text, ProLabels[PRO_ROW_SAMPLE], out.sf[0].sample, out.sf[1].sample);
    number_line(text, ProLabels[PRO_ROW_TIME], out.sf[0].time, out.sf[1].time);
}

bool Cst_Read(OutStateT& out, std::string_view body) {
    std::string_view rest = body;
    if (!rest.empty()) rest.remove_prefix(1); // the line feed of the empty line
    const std::string_view format_line = next_line(rest);
    const size_t tab = format_line.find('\t');
    const std::string_view format =
        tab == std::string_view::npos ? std::string_view{} : format_line.substr(tab + 1);
    uint16_t professional;
    if (format.starts_with("Consumer"))
        professional = 0;
    else if (format.starts_with("Professional"))
        professional = 1;
    else
        return false;
    out.professional = professional;

    const char* const* labels = ChModify_Labels(professional);
    const int last_row = professional ? PRO_ROW_TIME : CON_ITEM_ROWS;
    WordLengths lengths;
    while (!rest.empty()) {
        const std::string_view l = next_line(rest);
        const size_t t1 = l.find('\t');
        if (t1 == std::string_view::npos) continue; // a line without values names no row
        const std::string_view label = l.substr(0, t1);
        int row = 0;
        for (int r = 1; r <= last_row && !row; ++r)
            if (label.starts_with(labels[r])) row = r;
        if (!row) continue;
        const std::string_view values = l.substr(t1 + 1);
        const size_t t2 = values.find('\t');
        std::string_view v[2] = {values.substr(0, t2),
                                 t2 == std::string_view::npos ? std::string_view{} : values.substr(t2 + 1)};
        load_row(out, row, v, lengths);
    }
    if (!professional) return true;
    for (int sf = 0; sf < 2; ++sf) {
        ChModOut& s = out.sf[sf];
        // The family of the AUX use read last; a text that names no word length of it leaves the
        // selection as it was, moved into the family.
        ChModify_ResolveWordLength(s);
        if (lengths.read)
            if (const int item = find_item(ProItems, PRO_ITEMS, PRO_ROW_WORD_LENGTH, lengths.text[sf], s.mainaudio))
                s.pro[PRO_ROW_WORD_LENGTH] = uint16_t(item);
    }
    return true;
}
