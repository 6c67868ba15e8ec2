// The comment dialog: what it shows, and what OK takes back.
#include "document/comment_dialog.h"

#include "base/dialogs.h"
#include "base/program.h"
#include "document/document_kind.h"
#include "document/function_facts.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kCommentHelp = HC_COMMENT;
constexpr size_t kTextPlace = 255;

uint16_t comment_slot() { return Current_Facts().comment; }

// OK: a changed comment marks the function's document unsaved. A comment that the document's
// file cannot hold is refused.
bool take_comment(HWND hDlg) {
    const uint16_t slot = comment_slot();
    if (slot >= kFunctionCount) return true;
    char text[kTextPlace + 1] = {};
    user::get_dlg_item_text(hDlg, IDC_NOTES, text, sizeof text);
    const DocumentKind* document = Current_Facts().document;
    if (document && document->comment_refusal) {
        const std::string why = document->comment_refusal(text);
        if (!why.empty()) {
            Refuse_Field(hDlg, IDC_NOTES, why.c_str());
            return false;
        }
    }
    char (&place)[256] = program.Comments[slot];
    if (std::strcmp(text, place) == 0) return true;
    std::memcpy(place, text, sizeof text);
    if (document) *document->unsaved = 1;
    return true;
}

} // namespace

int COMMENT(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        MoveCenter(hDlg);
        char name[32] = {};
        FunctName(name);
        user::set_dlg_item_text(hDlg, IDC_FUNCTION, name);
        // The field takes no more than the comment keeps (a line end counts as its CR LF).
        user::limit_dlg_item_text(hDlg, IDC_NOTES, kTextPlace);
        if (comment_slot() < kFunctionCount)
            user::set_dlg_item_text(hDlg, IDC_NOTES, program.Comments[comment_slot()]);
        return 1;
    }
    case WM_COMMAND:
        Dialog_Endings(hDlg, wParam, kCommentHelp, take_comment);
        return 0;
    }
    return 0;
}
