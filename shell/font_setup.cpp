// The display font chooser (FontSetup).
#include "base/dialogs.h"
#include "shell/setup_dialogs.h"
#include "shell/switching.h"

void FontSetup(HWND hWnd) {
    if (ChooseDisplayFont(hWnd)) KIV_Paint(hWnd);
}
