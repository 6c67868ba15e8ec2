// The dialogs that edit the modifier's output table: channel use, an item row, a data row.
#pragma once

#include "platform/types.h"
#include "resources/kiv1_ids.h"

#include <cstdint>

// Their controls and help contexts are in resources/kiv1_ids.h.

// The dialog parameter: the row in bits 0 ... 4, plus 32 for subframe 2.
constexpr LPARAM ChModify_DialogParam(int row, int sf) { return LPARAM(row + 32 * sf); }
// The help context of an item row's dialog, 0 when the row has none.
uint32_t ChModify_StateHelp(uint16_t professional, int row);

int MODUSE(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int MODSTATE(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int MODDATA(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
