// Placeholders for the analyser's files, dialogs and printing until they are built.
#include "shell/pending_ops.h"

int PageSetup(HWND, UINT, WPARAM, LPARAM) { return 0; }
void Hardcopy(HWND) {}
