// Placeholders for the setup dialogs and the font chooser until they are built.
#include "shell/setup_dialogs.h"

int HWSETUP(HWND, UINT, WPARAM, LPARAM) { return 0; }
int LMSETUP(HWND, UINT, WPARAM, LPARAM) { return 0; }
int WINSETUP(HWND, UINT, WPARAM, LPARAM) { return 0; }
void FontSetup(HWND) {}
