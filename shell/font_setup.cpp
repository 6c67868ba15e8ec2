// The display font chooser (FontSetup).
#include "base/settings.h"
#include "platform/commdlg.h"
#include "shell/setup_dialogs.h"
#include "shell/switching.h"

void FontSetup(HWND hWnd) {
    LOGFONT chosen = settings.lf;
    constexpr uint32_t flags =
        commdlg::CF_SCREENFONTS | commdlg::CF_INITTOLOGFONTSTRUCT | commdlg::CF_ANSIONLY | commdlg::CF_FORCEFONTEXIST;
    if (!commdlg::choose_font(hWnd, &chosen, flags, commdlg::SCREEN_FONTTYPE)) return;
    chosen.lfFaceName[sizeof chosen.lfFaceName - 1] = '\0';
    settings.lf = chosen;
    KIV_Paint(hWnd);
}
