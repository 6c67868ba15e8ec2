// Reading printed pages back: the texts in order with their places.
#pragma once

#include "platform/headless/headless.h"

#include <ostream>
#include <string>
#include <vector>

namespace printed {

struct Text {
    std::string text;
    int x, y;
    friend bool operator==(const Text&, const Text&) = default;
};

inline std::vector<Text> texts(const std::vector<headless::DrawOp>& page) {
    std::vector<Text> out;
    for (const headless::DrawOp& op : page)
        if (op.kind == headless::DrawOp::Text) out.push_back({op.text, op.x, op.y});
    return out;
}

inline const headless::DrawOp* find_text(const std::vector<headless::DrawOp>& page, const std::string& text) {
    for (const headless::DrawOp& op : page)
        if (op.kind == headless::DrawOp::Text && op.text == text) return &op;
    return nullptr;
}

// The headless printer's A4 sheet at 300 dpi: 10 mm margins put the origin at (118, 118).
constexpr int kOrigin10mm = 118;

inline void print_copies(uint16_t copies) {
    headless::script_print_dialog([copies](headless::PrintChoice& c) {
        c.copies = copies;
        return true;
    });
}

} // namespace printed

inline std::ostream& operator<<(std::ostream& os, const printed::Text& t) {
    return os << '"' << t.text << "\" at " << t.x << ", " << t.y;
}
