// Placeholders for the analyser's files, dialogs and printing until they are built.
#include "shell/pending_ops.h"

void FileOpen(HWND) {}
uint16_t FileSave(HWND, uint16_t) { return 0; }
int COMMENT(HWND, UINT, WPARAM, LPARAM) { return 0; }
int STATISTICS(HWND, UINT, WPARAM, LPARAM) { return 0; }
int PageSetup(HWND, UINT, WPARAM, LPARAM) { return 0; }
void Hardcopy(HWND) {}
