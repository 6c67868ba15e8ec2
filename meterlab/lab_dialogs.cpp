// meterlab's Level Meter Setup and Hardware Setup, on the measuring program's arithmetic and port
// choice; the About box and the font chooser are the measuring program's.
#include "base/dialogs.h"
#include "base/settings.h"
#include "link/port_choice.h"
#include "meterlab/meterlab.h"
#include "meters/lm_setup_math.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

namespace meterlab {
namespace {

// Each value's edit and the small scroll bar beside it used as its arrows. There is no hold time.
struct Row {
    LmValue value;
    uint16_t edit, arrows;
};
constexpr Row kRows[] = {
    {LmValue::Max, IDC_LMMAX, IDC_LMMAX_ARROWS},
    {LmValue::Min, IDC_LMMIN, IDC_LMMIN_ARROWS},
    {LmValue::Warn, IDC_LMWARN, IDC_LMWARN_ARROWS},
    {LmValue::Count, IDC_LMCOUNT, IDC_LMCOUNT_ARROWS},
};

LmWorking g_lm; // the dialog's working values: tempLMyscmax, tempLMyscmin, tempLMyswitch, tempovrmax

int16_t& working(LmValue value) {
    switch (value) {
    case LmValue::Max: return g_lm.tempLMyscmax;
    case LmValue::Min: return g_lm.tempLMyscmin;
    case LmValue::Warn: return g_lm.tempLMyswitch;
    default: return g_lm.tempovrmax;
    }
}

// A field that holds a number is taken, limited as for an arrow step or for OK; any other text
// leaves the working value as it was.
void read_row(HWND hDlg, const Row& row, bool ok) {
    bool number = false;
    int x = user::get_dlg_item_int(hDlg, row.edit, &number, true);
    if (number) working(row.value) = ok ? lm_ok_limit(row.value, x) : lm_arrow_limit(row.value, x);
}

void show_row(HWND hDlg, const Row& row) { user::set_dlg_item_int(hDlg, row.edit, working(row.value), true); }

void arrow(HWND hDlg, WPARAM code, HWND hCtl) {
    if (code != SB_LINEUP && code != SB_LINEDOWN) return;
    for (const Row& row : kRows) {
        if (user::get_dlg_item(hDlg, row.arrows) != hCtl) continue;
        read_row(hDlg, row, false);
        working(row.value) = lm_step(row.value, working(row.value), code == SB_LINEUP);
        show_row(hDlg, row);
        return;
    }
}

bool take_values(HWND hDlg) {
    for (const Row& row : kRows) read_row(hDlg, row, true);
    lm_store(lm_commit(g_lm), settings, false); // the hold time stays
    return true;
}

} // namespace

int LMSetup(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        MoveCenter(hDlg);
        g_lm = lm_working(settings);
        for (const Row& row : kRows) show_row(hDlg, row);
        return 1;
    case WM_VSCROLL: arrow(hDlg, wParam, HIWORD(uint32_t(lParam))); return 0;
    case WM_COMMAND: Dialog_Endings(hDlg, wParam, 0, take_values); return 0;
    }
    return 0;
}

int HWSetup(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Port_FillChoice(hDlg);
        MoveCenter(hDlg);
        return 1;
    case WM_COMMAND: Dialog_Endings(hDlg, wParam, 0, Port_TakeChoice); return 0;
    }
    return 0;
}

int About(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) { return ABOUT(hDlg, message, wParam, lParam); }

void FontSetup(HWND hWnd) {
    if (ChooseDisplayFont(hWnd)) KIV_Paint(hWnd);
}

} // namespace meterlab
