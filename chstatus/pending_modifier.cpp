// Placeholders for the channel status modifier until it is built.
#include "shell/pending_ops.h"

void Init_ChModify() {}
uint16_t Stop_ChModify(HWND) { return 1; }
void Paint_ChModify(HWND hWnd) { validate_empty_paint(hWnd); }
void Rec_ChModify(HWND) {}
void Demo_ChModify(HWND) {}
void Move_ChModify(HWND, int16_t, int16_t) {}
void Click_ChModify(HWND, int16_t, int16_t) {}

// The ".cst" body until the modifier's file rows are built.
#include "chstatus/cst_file.h"
void Write_Cst(std::string&) {}
void Read_Cst(std::string_view) {}
