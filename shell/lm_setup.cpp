// Level Meter Setup (LMSETUP): meter scale, warning level, peak hold time and overload count.
#include "meters/lm_setup_math.h"

#include "base/settings.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

namespace {

// Each value's edit and, right of it, the small scroll bar used as its arrows.
struct Row {
    LmValue value;
    uint16_t edit, arrows;
};
constexpr Row kRows[] = {
    {LmValue::Max, IDC_LMMAX, IDC_LMMAX_ARROWS},    {LmValue::Min, IDC_LMMIN, IDC_LMMIN_ARROWS},
    {LmValue::Warn, IDC_LMWARN, IDC_LMWARN_ARROWS}, {LmValue::Hold, IDC_LMHOLD, IDC_LMHOLD_ARROWS},
    {LmValue::Count, IDC_LMCOUNT, IDC_LMCOUNT_ARROWS},
};

struct LmDialogState {
    LmWorking w;
    bool IntOK = false; // the last integer edit held an integer
    int hilfint = 0;    // and this is what it held
};
LmDialogState lm;

int16_t* working(LmValue value) {
    switch (value) {
    case LmValue::Max: return &lm.w.tempLMyscmax;
    case LmValue::Min: return &lm.w.tempLMyscmin;
    case LmValue::Warn: return &lm.w.tempLMyswitch;
    case LmValue::Count: return &lm.w.tempovrmax;
    case LmValue::Hold: break;
    }
    return nullptr;
}

// Takes the edit into the working copy when it holds a usable value; otherwise the copy stays.
void read_row(HWND hDlg, const Row& row, bool ok) {
    if (row.value == LmValue::Hold) {
        char text[41];
        user::get_dlg_item_text(hDlg, row.edit, text, sizeof text);
        if (auto hold = lm_hold_limit(lm_parse_hold(text))) lm.w.temphold = *hold;
        return;
    }
    lm.hilfint = user::get_dlg_item_int(hDlg, row.edit, &lm.IntOK, true);
    if (lm.IntOK) *working(row.value) = ok ? lm_ok_limit(row.value, lm.hilfint) : lm_arrow_limit(row.value, lm.hilfint);
}

void show_row(HWND hDlg, const Row& row) {
    if (row.value == LmValue::Hold) {
        char text[24];
        lm_format_hold(lm.w.temphold, text, sizeof text);
        user::set_dlg_item_text(hDlg, row.edit, text);
        return;
    }
    user::set_dlg_item_int(hDlg, row.edit, *working(row.value), true);
}

void arrow(HWND hDlg, WPARAM code, HWND hCtl) {
    if (code != SB_LINEUP && code != SB_LINEDOWN) return;
    bool up = code == SB_LINEUP;
    for (const Row& row : kRows) {
        if (user::get_dlg_item(hDlg, row.arrows) != hCtl) continue;
        read_row(hDlg, row, false);
        if (row.value == LmValue::Hold)
            lm.w.temphold = lm_hold_step(lm.w.temphold, up);
        else
            *working(row.value) = lm_step(row.value, *working(row.value), up);
        show_row(hDlg, row);
        return;
    }
}

// OK: every edit into the working copy, held to its range, then into the settings.
bool commit(HWND hDlg) {
    for (const Row& row : kRows) read_row(hDlg, row, true);
    lm_store(lm_commit(lm.w), settings, true);
    return true;
}

} // namespace

int LMSETUP(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        MoveCenter(hDlg);
        lm = LmDialogState{};
        lm.w = lm_working(settings);
        for (const Row& row : kRows) show_row(hDlg, row);
        return 1;

    case WM_VSCROLL:
        arrow(hDlg, wParam, HIWORD(uint32_t(lParam)));
        return 0;

    case WM_COMMAND:
        Dialog_Endings(hDlg, wParam, HC_LMSETUP, commit);
        return 0;
    }
    return 0;
}
