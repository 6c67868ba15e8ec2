// The dialogs that edit the modifier's output table: channel use, an item row, a data row.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Controls of "ProConBox", "ModifyBox" and "ValueBox".
constexpr uint16_t IDC_CM_ITEMS = 1029, IDC_CM_CURRENT = 1030, IDC_CM_TITLE = 1032, IDC_CM_BOTH = 1033,
                   IDC_CM_CONSUMER = 1034, IDC_CM_PROFESSIONAL = 1035, IDC_CM_WORDLENGTH = 1036,
                   IDC_CM_VALUE = 1040, IDC_CM_FORMAT = 1042, IDC_CM_RELIABLE = 1045, IDC_CM_HELP = 1063;
// Help contexts of the dialogs.
constexpr uint32_t HELP_CM_USE = 301;

// The dialog parameter: the row in bits 0 ... 4, plus 32 for subframe 2.
constexpr LPARAM ChModify_DialogParam(int row, int sf) { return LPARAM(row + 32 * sf); }
// The help context of an item row's dialog, 0 when the row has none.
uint32_t ChModify_StateHelp(uint16_t professional, int row);

int MODUSE(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int MODSTATE(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int MODDATA(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
