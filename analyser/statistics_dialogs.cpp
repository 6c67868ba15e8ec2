// The statistics dialog: what it shows, and what OK takes back.
#include "analyser/statistics_dialogs.h"

#include "analyser/analyser_state.h"
#include "analyser/erl_format.h"
#include "analyser/statistics_text.h"
#include "base/dialogs.h"
#include "base/file_state.h"
#include "base/program.h"
#include "document/comment_dialog.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kStatisticsHelp = HC_STATISTICS;
// The counts of error bits 0 ... 6: no lock, bi-phase, parity, CRC, validity, over left, right.
constexpr uint16_t kCountIds[kErrorBits] = {IDC_COUNT_NOLOCK, IDC_COUNT_BIPHASE, IDC_COUNT_PARITY, IDC_COUNT_CRC,
                                            IDC_COUNT_VALIDITY, IDC_COUNT_OVERLEFT, IDC_COUNT_OVERRIGHT};

constexpr size_t kTextPlace = 255;

using FieldText = char[kTextPlace + 1];

// Stores a field's text of at most 255 characters into place when it differs; true when it did.
bool store_if_changed(const FieldText& text, char (&place)[256]) {
    if (std::strcmp(text, place) == 0) return false;
    std::memcpy(place, text, sizeof text);
    return true;
}

// A text of the recording (file text `field`) with a character that its file cannot hold is
// refused, naming the character. True when refused.
bool refuse_file_text(HWND hDlg, uint16_t id, int field, const FieldText& text) {
    const int c = Erl_TextFault(text);
    if (c < 0) return false;
    Refuse_Field(hDlg, id, Erl_TextRefusal(field, uint8_t(c)).c_str());
    return true;
}

void show_file_state(HWND hDlg) { user::set_dlg_item_text(hDlg, IDC_FILENAME, FileState_Text().c_str()); }

void show_statistics(HWND hDlg) {
    user::set_dlg_item_text(hDlg, IDC_TITLE, analyser.Title);
    show_file_state(hDlg);
    user::set_dlg_item_text(hDlg, IDC_DATETIME, analyser.DateTime);
    user::set_dlg_item_text(hDlg, IDC_SOURCE, analyser.Source);
    user::set_dlg_item_text(hDlg, IDC_TERM, Term_Text(analyser.Term).c_str());
    user::set_dlg_item_text(hDlg, IDC_MAXLEFT, MaxLevel_Text(analyser.MaxLevelL).c_str());
    user::set_dlg_item_text(hDlg, IDC_MAXRIGHT, MaxLevel_Text(analyser.MaxLevelR).c_str());
    for (int bit = 0; bit < kErrorBits; ++bit) user::set_dlg_item_int(hDlg, kCountIds[bit], analyser.ErrCount[bit], false);
    user::set_dlg_item_text(hDlg, IDC_OVERTEXT, analyser.OverText);
}

// OK of the statistics box: a changed title or source marks the recording unsaved.
bool take_statistics(HWND hDlg) {
    FieldText title = {}, source = {};
    user::get_dlg_item_text(hDlg, IDC_TITLE, title, sizeof title);
    user::get_dlg_item_text(hDlg, IDC_SOURCE, source, sizeof source);
    if (refuse_file_text(hDlg, IDC_TITLE, kErlTitle, title) || refuse_file_text(hDlg, IDC_SOURCE, kErlSource, source))
        return false;
    if (store_if_changed(title, analyser.Title)) files.ErlNotSaved = 1;
    if (store_if_changed(source, analyser.Source)) files.ErlNotSaved = 1;
    return true;
}

} // namespace

int STATISTICS(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        MoveCenter(hDlg);
        // The fields take no more than the recording keeps: what is typed is what is stored.
        user::limit_dlg_item_text(hDlg, IDC_TITLE, kTextPlace);
        user::limit_dlg_item_text(hDlg, IDC_SOURCE, kTextPlace);
        show_statistics(hDlg);
        return 1;
    case WM_COMMAND:
        if (Dialog_Endings(hDlg, wParam, kStatisticsHelp, take_statistics)) return 0;
        switch (wParam) {
        case IDC_COMMENT:
            user::dialog_box(hDlg, "COMMENTBOX", COMMENT);
            if (files.ErlNotSaved) user::set_dlg_item_text(hDlg, IDC_FILENAME, "Data are still not saved!");
            return 0;
        }
        return 0;
    }
    return 0;
}
