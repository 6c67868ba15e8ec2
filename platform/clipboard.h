// Clipboard service: text that other programs can paste.
#pragma once

#include <string>

namespace clipboard {

// Puts the text (the program's 8-bit character set) on the clipboard; false when there is none.
bool set_text(const std::string& text);

} // namespace clipboard
