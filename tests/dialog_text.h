// The text of a dialog's control, as the tests read what a dialog shows.
#pragma once

#include "platform/user.h"

#include <cstdint>
#include <string>

inline std::string dialog_item_text(HWND hDlg, uint16_t id) {
    char text[300] = {};
    user::get_dlg_item_text(hDlg, id, text, sizeof text);
    return text;
}
