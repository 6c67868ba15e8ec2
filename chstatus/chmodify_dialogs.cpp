// "ProConBox" (channel use), "ModifyBox" (the items of a row) and "ValueBox" (origin, destination,
// sample number, time of day): each edits the output state directly and marks it unsaved on OK.
#include "chstatus/chmodify_dialogs.h"

#include "base/char_name.h"
#include "base/dialogs.h"
#include "base/file_state.h"
#include "base/program.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/value_text.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <cstdio>
#include <cstring>

namespace {

// What the open dialog edits and its working copies, dropped on Cancel.
struct ModDialog {
    int row = 0;
    int sf = 0;
    uint16_t choice = 0;    // channel use: 1 professional
    uint16_t mainaudio = 0; // item dialog: the word length family shown
    uint16_t reliable = 1;  // value dialog: the reliability state
    uint16_t both = 1;      // "Use for both channels" as checked; kept on OK
    // Value dialog: the text put into the value field and the value it stands for. OK without an
    // edit keeps that value, also where the text cannot show all of it (a sample number of more
    // than eight digits, a time of day of 24 hours and more, a field with a 0 byte).
    char shown[24] = {};
    ChModOut shown_value = {};
};
// One instance serves all three dialogs, and each WM_INITDIALOG fills only the members its own
// dialog uses, so two of them must not be open at once.
ModDialog dlg;

// Unpacks what Click_ChModify passes through ChModify_DialogParam: the low five bits are the row,
// bit 5 the subframe. 37 = 32 + 5 is row 5 of subframe 1.
void take_param(LPARAM lParam) {
    dlg.row = int(lParam & 0x1F);
    dlg.sf = (lParam & 32) ? 1 : 0;
}

// The subframes an OK writes: the dialog's own, and the other one with "Use for both channels".
template <typename F> void for_edited(F f) {
    f(OutState.sf[dlg.sf]);
    if (dlg.both) f(OutState.sf[1 - dlg.sf]);
}

void toggle_both(HWND hDlg) {
    dlg.both = dlg.both ? 0 : 1;
    user::check_dlg_button(hDlg, IDC_CM_BOTH, dlg.both != 0);
}

// Selects the entry whose text is exactly text; -1 when the list has none.
int select_exact(HWND hDlg, uint16_t id, const char* text) {
    char entry[CM_TEXT_LEN + 2];
    for (int i = 0, n = user::list_count(hDlg, id); i < n; ++i) {
        user::list_get_text(hDlg, id, i, entry, sizeof entry);
        if (std::strcmp(entry, text) == 0) return user::list_set_cur_sel(hDlg, id, i);
    }
    // Without a match the list keeps the selection it had.
    return -1;
}

// The selected entry's text; false when nothing is selected.
bool selected_text(HWND hDlg, uint16_t id, char* text, size_t size) {
    const int i = user::list_get_cur_sel(hDlg, id);
    // text is left unwritten here, so a caller must not read it after false.
    if (i < 0) return false;
    user::list_get_text(hDlg, id, i, text, size);
    return true;
}

const ChItem* out_items() { return ChModify_Items(OutState.professional); }
int out_count() { return ChModify_ItemCount(OutState.professional); }
// Has to follow the same format as out_items(): a selection is an index into one of the two tables
// and means nothing in the other.
uint16_t* out_sel(ChModOut& s) { return OutState.professional ? s.pro : s.con; }

// Lists only the family in dlg.mainaudio, which must be set first. The reset also loses the
// selection, so each caller selects an entry again afterwards.
void fill_word_lengths(HWND hDlg) {
    user::list_reset(hDlg, IDC_CM_WORDLENGTH);
    for (int i = 1; i < PRO_ITEMS; ++i)
        if (ProItems[i].row == PRO_ROW_WORD_LENGTH && ProItems[i].flag == dlg.mainaudio)
            user::list_add_string(hDlg, IDC_CM_WORDLENGTH, ProItems[i].text);
}

// Tells whether state_current can translate the row from the other format: it finds counterparts
// by key, so a row without keyed items has none.
bool row_has_key(int row) {
    const ChItem* items = out_items();
    for (int i = 1; i < out_count(); ++i)
        if (items[i].row == row && items[i].key != KEY_NONE) return true;
    return false;
}

void state_init(HWND hDlg) {
    // The word lengths offered are those of the AUX use selected.
    dlg.mainaudio = ProItems[OutState.sf[dlg.sf].pro[PRO_ROW_AUX] % PRO_ITEMS].flag;
    const bool pro = OutState.professional != 0;
    const bool aux = pro && dlg.row == PRO_ROW_AUX;
    user::set_dlg_item_text(hDlg, IDC_CM_TITLE,
                            aux ? "AUX bits use / Audio word length" : ChModify_Labels(pro)[dlg.row]);
    const ChItem* items = out_items();
    for (int i = 1; i < out_count(); ++i)
        if (items[i].row == dlg.row) user::list_add_string(hDlg, IDC_CM_ITEMS, items[i].text);
    const ChModOut& s = OutState.sf[dlg.sf];
    if (aux) {
        user::show_window(user::get_dlg_item(hDlg, IDC_CM_WORDLENGTH), SW_SHOW);
        fill_word_lengths(hDlg);
        select_exact(hDlg, IDC_CM_WORDLENGTH, ProItems[s.pro[PRO_ROW_WORD_LENGTH] % PRO_ITEMS].text);
    }
    const uint16_t sel = (pro ? s.pro : s.con)[dlg.row];
    if (sel < out_count()) select_exact(hDlg, IDC_CM_ITEMS, items[sel].text);
    dlg.both = chmodify.both;
    user::check_dlg_button(hDlg, IDC_CM_BOTH, dlg.both != 0);
    user::enable_dlg_item(hDlg, IDC_CM_CURRENT, InState.professional == OutState.professional || row_has_key(dlg.row));
    user::set_focus(user::get_dlg_item(hDlg, IDC_CM_ITEMS));
}

// The word length item of the family shown whose text the list has selected; 0 when none.
uint16_t selected_word_length(HWND hDlg) {
    char text[CM_TEXT_LEN + 2];
    if (!selected_text(hDlg, IDC_CM_WORDLENGTH, text, sizeof text)) return 0;
    for (uint16_t i = 1; i < PRO_ITEMS; ++i)
        if (ProItems[i].row == PRO_ROW_WORD_LENGTH && ProItems[i].flag == dlg.mainaudio &&
            std::strcmp(ProItems[i].text, text) == 0)
            return i;
    return 0;
}

// The AUX use selected may have changed: the word length list turns to its family, position by
// position. A position the new list lacks ("Not indicated" under main audio), or no selection,
// selects the word length of the same bits in the new family, so that the list always has one.
void state_aux_changed(HWND hDlg) {
    char text[CM_TEXT_LEN + 2];
    if (!selected_text(hDlg, IDC_CM_ITEMS, text, sizeof text)) return;
    uint16_t family = dlg.mainaudio;
    for (int i = 1; i < PRO_ITEMS; ++i)
        if (ProItems[i].row == PRO_ROW_AUX && std::strcmp(ProItems[i].text, text) == 0) family = ProItems[i].flag;
    const int position = user::list_get_cur_sel(hDlg, IDC_CM_WORDLENGTH);
    uint16_t length = selected_word_length(hDlg);
    if (!length) length = OutState.sf[dlg.sf].pro[PRO_ROW_WORD_LENGTH];
    dlg.mainaudio = family;
    fill_word_lengths(hDlg);
    if (position >= 0 && position < user::list_count(hDlg, IDC_CM_WORDLENGTH))
        user::list_set_cur_sel(hDlg, IDC_CM_WORDLENGTH, position);
    else
        select_exact(hDlg, IDC_CM_WORDLENGTH, ProItems[ChModify_WordLengthIn(length, family)].text);
}

void select_current(HWND hDlg) {
    const ChModIn& in = InState.sf[dlg.sf];
    const ChItem* items = out_items();
    if (InState.professional == OutState.professional) {
        const uint16_t sel = in.sel[dlg.row];
        if (sel < out_count()) select_exact(hDlg, IDC_CM_ITEMS, items[sel].text);
        return;
    }
    for (int i = 1; i < out_count(); ++i)
        if (items[i].row == dlg.row && items[i].key != KEY_NONE && items[i].index == in.cross[items[i].key]) {
            select_exact(hDlg, IDC_CM_ITEMS, items[i].text);
            return;
        }
}

// "Set to current input state": the input's item, and with it the word lengths of its family,
// as if the user had chosen it.
void state_current(HWND hDlg) {
    select_current(hDlg);
    if (OutState.professional && dlg.row == PRO_ROW_AUX) state_aux_changed(hDlg);
}

void state_store(HWND hDlg) {
    files.CstNotSaved = 1;
    chmodify.both = dlg.both;
    char text[CM_TEXT_LEN + 2];
    if (!selected_text(hDlg, IDC_CM_ITEMS, text, sizeof text)) return;
    const ChItem* items = out_items();
    for (int i = 1; i < out_count(); ++i)
        if (items[i].row == dlg.row && std::strcmp(items[i].text, text) == 0)
            for_edited([&](ChModOut& s) { out_sel(s)[dlg.row] = uint16_t(i); });
    if (!OutState.professional || dlg.row != PRO_ROW_AUX) return;
    // The list shows the family of the AUX use selected (state_aux_changed), so its word length
    // is one of that family; the resolution keeps a subframe that takes none in its family.
    if (const uint16_t length = selected_word_length(hDlg))
        for_edited([&](ChModOut& s) { s.pro[PRO_ROW_WORD_LENGTH] = length; });
    for_edited(ChModify_ResolveWordLength);
}

// The value of data row `row` of one subframe as the dialog shows it.
void data_text(int row, const char* origin, const char* destination, uint32_t sample, uint32_t time, char* text) {
    // text must hold 24 bytes, the bound given to snprintf. The precision of 4 cuts an origin or
    // destination to its four characters. The last argument of Value_Text picks the time format
    // (1) or the plain sample count (0).
    switch (row) {
    case PRO_ROW_ORIGIN: std::snprintf(text, 24, "%.4s", origin); break;
    case PRO_ROW_DESTINATION: std::snprintf(text, 24, "%.4s", destination); break;
    case PRO_ROW_SAMPLE: Value_Text(sample, text, 0); break;
    default: Value_Text(time, text, 1); break;
    }
}

// Shows the value of a subframe's data row in the value field, and keeps what it stands for.
void show_value(HWND hDlg, const char* origin, const char* destination, uint32_t sample, uint32_t time) {
    ChModOut& v = dlg.shown_value;
    std::memcpy(v.origin, origin, CM_FIELD);
    std::memcpy(v.destination, destination, CM_FIELD);
    v.sample = sample;
    v.time = time;
    data_text(dlg.row, v.origin, v.destination, v.sample, v.time, dlg.shown);
    user::set_dlg_item_text(hDlg, IDC_CM_VALUE, dlg.shown);
}

void refuse(HWND hDlg, const char* text) {
    user::message_beep(MB_ICONEXCLAMATION);
    user::message_box(hDlg, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    // Puts the user back in the field to correct the entry; data_store returns false after this,
    // which keeps the dialog open.
    user::set_focus(user::get_dlg_item(hDlg, IDC_CM_VALUE));
}

// OK of "ModifyBox": the row's choice goes into the output state; the dialog closes.
bool state_ok(HWND hDlg) {
    state_store(hDlg);
    return true;
}

// OK of "ProConBox": the channel use chosen.
bool use_ok(HWND) {
    files.CstNotSaved = 1;
    // Only the format changes. The consumer and professional selections are separate arrays and
    // both stay, so switching back finds the earlier choices.
    OutState.professional = dlg.choice;
    return true;
}

// The first character of text that the block's alphanumeric fields cannot carry (they take
// printable 7-bit ASCII), or 0.
uint8_t not_ascii(const char* text) {
    for (const char* p = text; *p; ++p)
        if (uint8_t(*p) < 0x20 || uint8_t(*p) > 0x7E) return uint8_t(*p);
    return 0;
}

// Reads the value field into dlg.shown_value; false when the text is refused.
bool take_value(HWND hDlg) {
    char text[20] = {};
    user::get_dlg_item_text(hDlg, IDC_CM_VALUE, text, sizeof text);
    if (std::strcmp(text, dlg.shown) == 0) return true; // unedited: the value it shows
    size_t n = std::strlen(text);
    while (n > 3 && text[n - 1] == ' ') text[--n] = 0;
    ChModOut& v = dlg.shown_value;
    if (dlg.row == PRO_ROW_ORIGIN || dlg.row == PRO_ROW_DESTINATION) {
        if (n > 4) {
            refuse(hDlg, "String contains more then 4 characters!");
            return false;
        }
        if (const uint8_t c = not_ascii(text)) {
            refuse(hDlg, ("Origin and destination take printable 7-bit ASCII characters only, not " + Char_Name(c) +
                          ".").c_str());
            return false;
        }
        while (n < 4) text[n++] = ' ';
        char* field = dlg.row == PRO_ROW_ORIGIN ? v.origin : v.destination;
        std::memset(field, 0, CM_FIELD);
        std::memcpy(field, text, 4);
        return true;
    }
    const uint32_t value = Text_Value(text, dlg.row == PRO_ROW_TIME ? 1 : 0);
    if (value == TEXT_VALUE_BAD) {
        refuse(hDlg, "Input value violates format!");
        return false;
    }
    (dlg.row == PRO_ROW_SAMPLE ? v.sample : v.time) = value;
    return true;
}

// OK of the value dialog; false when the value is refused and the dialog stays.
bool data_store(HWND hDlg) {
    if (!take_value(hDlg)) return false;
    const ChModOut& v = dlg.shown_value;
    const uint16_t reliable = dlg.reliable;
    chmodify.both = dlg.both;
    for_edited([&](ChModOut& s) {
        switch (dlg.row) {
        case PRO_ROW_ORIGIN: std::memcpy(s.origin, v.origin, CM_FIELD); break;
        case PRO_ROW_DESTINATION: std::memcpy(s.destination, v.destination, CM_FIELD); break;
        case PRO_ROW_SAMPLE: s.sample = v.sample; break;
        default: s.time = v.time; break;
        }
        s.reliable[dlg.row - PRO_ROW_ORIGIN] = reliable;
    });
    files.CstNotSaved = 1;
    return true;
}

} // namespace

// The help number for a row of "ModifyBox", 0 for a row without one. Consumer rows count up from
// 302 (row 4 gives 305); professional rows need the table (row 3 gives 312). Row 0 has none here
// because it opens "ProConBox".
uint32_t ChModify_StateHelp(uint16_t professional, int row) {
    static const uint32_t pro[PRO_ITEM_ROWS] = {302, 304, 312, 310, 313, 314, 315, 316, 317};
    if (professional) return row >= 1 && row <= PRO_ITEM_ROWS ? pro[row - 1] : 0;
    return row >= 1 && row <= CON_ITEM_ROWS ? uint32_t(301 + row) : 0;
}

// The radio buttons change only dlg.choice; use_ok copies it to the output state, so leaving by
// Cancel keeps the old format.
int MODUSE(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        MoveCenter(hDlg);
        dlg.choice = OutState.professional;
        user::check_radio_button(hDlg, IDC_CM_CONSUMER, IDC_CM_PROFESSIONAL,
                                 dlg.choice ? IDC_CM_PROFESSIONAL : IDC_CM_CONSUMER);
        // By the Windows convention, 1 leaves the first focus to the dialog manager. The other two
        // dialogs return 0 because they set the focus themselves.
        return 1;
    case WM_COMMAND:
        if (Dialog_Endings(hDlg, LOWORD(uint32_t(wParam)), HELP_CM_USE, use_ok)) return 0;
        switch (LOWORD(uint32_t(wParam))) {
        case IDC_CM_CONSUMER: dlg.choice = 0; return 0;
        case IDC_CM_PROFESSIONAL: dlg.choice = 1; return 0;
        }
        return 0;
    }
    return 0;
}

int MODSTATE(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        MoveCenter(hDlg);
        take_param(lParam);
        state_init(hDlg);
        return 0;
    case WM_COMMAND:
        if (Dialog_Endings(hDlg, LOWORD(uint32_t(wParam)), ChModify_StateHelp(OutState.professional, dlg.row),
                           state_ok))
            return 0;
        switch (LOWORD(uint32_t(wParam))) {
        case IDC_CM_ITEMS:
            if (OutState.professional && dlg.row == PRO_ROW_AUX) state_aux_changed(hDlg);
            return 0;
        case IDC_CM_CURRENT: state_current(hDlg); return 0;
        case IDC_CM_BOTH: toggle_both(hDlg); return 0;
        }
        return 0;
    }
    return 0;
}

int MODDATA(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        MoveCenter(hDlg);
        take_param(lParam);
        if (dlg.row < PRO_ROW_ORIGIN || dlg.row > PRO_ROW_TIME) dlg.row = PRO_ROW_ORIGIN;
        const ChModOut& s = OutState.sf[dlg.sf];
        user::set_dlg_item_text(hDlg, IDC_CM_TITLE, ProLabels[dlg.row]);
        show_value(hDlg, s.origin, s.destination, s.sample, s.time);
        static const char* const formats[4] = {"\"XXXX\"", "\"XXXX\"", "\"00:00:00:00\"", "\"00h00m00s00\""};
        user::set_dlg_item_text(hDlg, IDC_CM_FORMAT, formats[dlg.row - PRO_ROW_ORIGIN]);
        dlg.both = chmodify.both;
        user::check_dlg_button(hDlg, IDC_CM_BOTH, dlg.both != 0);
        dlg.reliable = s.reliable[dlg.row - PRO_ROW_ORIGIN];
        user::check_dlg_button(hDlg, IDC_CM_RELIABLE, dlg.reliable != 0);
        user::enable_dlg_item(hDlg, IDC_CM_CURRENT, InState.professional != 0);
        user::set_focus(user::get_dlg_item(hDlg, IDC_CM_VALUE));
        return 0;
    }
    case WM_COMMAND:
        if (Dialog_Endings(hDlg, LOWORD(uint32_t(wParam)), uint32_t(HC_CM_DATA) + uint32_t(dlg.row - PRO_ROW_ORIGIN), data_store))
            return 0;
        switch (LOWORD(uint32_t(wParam))) {
        case IDC_CM_RELIABLE:
            dlg.reliable = dlg.reliable ? 0 : 1;
            user::check_dlg_button(hDlg, IDC_CM_RELIABLE, dlg.reliable != 0);
            return 0;
        case IDC_CM_BOTH: toggle_both(hDlg); return 0;
        case IDC_CM_CURRENT: {
            const ChModIn& in = InState.sf[dlg.sf];
            show_value(hDlg, in.origin, in.destination, in.sample, in.time);
            dlg.reliable = in.reliable[dlg.row - PRO_ROW_ORIGIN];
            user::check_dlg_button(hDlg, IDC_CM_RELIABLE, dlg.reliable != 0);
            return 0;
        }
        }
        return 0;
    }
    return 0;
}

// Picks the dialog by row: 0 is the channel use, the next rows are item lists, and the rows after
// those are values, which open only in the professional format.
void Click_ChModify(HWND hWnd, int16_t x, int16_t y) {
    const CmCell c = ChModify_HitTest(cmdisp, x, y);
    if (c.valid()) {
        const bool pro = OutState.professional != 0;
        int row = c.row;
        if (row == 0) {
            user::dialog_box(hWnd, "ProConBox", MODUSE);
        } else if (row <= (pro ? PRO_ITEM_ROWS : CON_ITEM_ROWS)) {
            // AUX use and word length are edited together.
            if (pro && row == PRO_ROW_WORD_LENGTH) row = PRO_ROW_AUX;
            user::dialog_box_param(hWnd, "ModifyBox", MODSTATE, ChModify_DialogParam(row, c.sf));
        } else if (pro) {
            user::dialog_box_param(hWnd, "ValueBox", MODDATA, ChModify_DialogParam(row, c.sf));
        }
        // The title shows whether the output state is saved.
        WindowText(hWnd);
    }
    // Runs for a click outside the cells as well; after a dialog it shows what OK has written.
    ChModify_Redraw(hWnd);
}
