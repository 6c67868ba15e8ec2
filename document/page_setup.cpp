// Page Setup (PAGEBOX): the four margins in centimetres and the printer font.
#include "document/printing.h"

#include "document/print_layout.h"
#include "base/dialogs.h"
#include "base/program.h"
#include "base/settings.h"
#include "platform/commdlg.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

namespace {

// The margins' fields, in the order of Printpage: left, top, right, bottom.
constexpr uint16_t kMarginField[4] = {IDC_PAGE_LEFT, IDC_PAGE_TOP, IDC_PAGE_RIGHT, IDC_PAGE_BOTTOM};

// OK: the margins as entered.
bool take_margins(HWND hDlg) {
    for (int i = 0; i < 4; ++i) {
        char text[100] = {};
        user::get_dlg_item_text(hDlg, kMarginField[i], text, sizeof text);
        settings.Printpage[i] = Margin_Value(text);
    }
    return true;
}

} // namespace

int PageSetup(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        MoveCenter(hDlg);
        for (int i = 0; i < 4; ++i) user::set_dlg_item_text(hDlg, kMarginField[i], Margin_Text(settings.Printpage[i]).c_str());
        return 1;

    case WM_COMMAND:
        if (Dialog_Endings(hDlg, wParam, kHelpPageSetup, take_margins)) return 0;
        switch (wParam) {
        case IDC_PAGE_FONT: {
            // The choice is the setting at once: cancelling Page Setup afterwards keeps it.
            LOGFONT chosen = settings.Printfont;
            constexpr uint32_t flags = commdlg::CF_BOTH | commdlg::CF_INITTOLOGFONTSTRUCT | commdlg::CF_ANSIONLY |
                                       commdlg::CF_FORCEFONTEXIST;
            if (commdlg::choose_font(hDlg, &chosen, flags, commdlg::SCREEN_FONTTYPE)) {
                chosen.lfFaceName[sizeof chosen.lfFaceName - 1] = '\0';
                settings.Printfont = chosen;
            }
            return 0;
        }
        }
        return 0;
    }
    return 0;
}
