// Help viewer: shows the program's help file at its contents or at a context number.
#pragma once

#include "platform/types.h"

namespace help {

constexpr uint16_t HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_CONTENTS = 0x0003;

// file: a name such as "KIV1.HLP", looked up beside the program. The help file is HTML with one
// anchor per context number (<a id="context-216">).
bool win_help(HWND owner, const char* file, uint16_t command, uint32_t data);

} // namespace help
