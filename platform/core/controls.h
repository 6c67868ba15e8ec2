// Control logic shared by the window managers: integer fields, sorted lists, prefix selection.
#pragma once

#include <string>
#include <vector>

namespace core {

// Reads a dialog field as an integer the way the dialog manager does: optional leading and
// trailing blanks, an optional sign ('-' only when signed), decimal digits. The value must fit a
// 16-bit integer (-32768..32767 signed, 0..65535 unsigned). *ok is false, and 0 returned, for
// empty, non-numeric or out-of-range text and for anything after the number.
int parse_dlg_int(const char* text, bool is_signed, bool* ok);

// Index at which a sorted list inserts text: after every entry that compares equal or lower
// without regard to case.
size_t sorted_insert_index(const std::vector<std::string>& entries, const char* text);

// Index of the first entry that begins with prefix, compared without regard to case; -1 if none.
int find_prefix(const std::vector<std::string>& entries, const char* prefix);

} // namespace core
