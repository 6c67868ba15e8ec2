// Common dialogs: font chooser (file and print dialogs follow with their functions).
#pragma once

#include "platform/types.h"

namespace commdlg {

constexpr uint32_t CF_SCREENFONTS = 0x00000001, CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr uint32_t CF_ANSIONLY = 0x00000400, CF_FORCEFONTEXIST = 0x00010000;
constexpr uint16_t SCREEN_FONTTYPE = 0x2000;

// Shows the font chooser starting from *lf (with CF_INITTOLOGFONTSTRUCT); on OK writes the
// choice into *lf and returns true.
bool choose_font(HWND owner, LOGFONT* lf, uint32_t flags, uint16_t font_type);

} // namespace commdlg
