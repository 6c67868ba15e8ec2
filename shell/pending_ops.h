// Operations of the measuring functions, files, printing and the setup dialogs
// that the shell calls and that are not built yet. Each placeholder draws nothing and reads
// nothing, so switching between functions stays intact. A module that builds the real
// operations removes their placeholders (shell/pending_<module>.cpp) and declarations here and
// the shell includes the module's own header instead.
#pragma once

#include "analyser/analyser.h" // the analyser's operations, which the file commands call
#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>

// A placeholder paint draws nothing but still validates the window, so that it is not asked to
// paint again.
inline void validate_empty_paint(HWND hWnd) {
    gdi::PAINTSTRUCT ps;
    gdi::begin_paint(hWnd, &ps);
    gdi::end_paint(hWnd, &ps);
}

