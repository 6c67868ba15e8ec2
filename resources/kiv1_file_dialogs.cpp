// The dialogs of the analyser's recording: "COMMENTBOX" and "STATISTICSBOX".
#include "resources/kiv1_resources.h"

#include <iterator>

#include "platform/user.h"
#include "resources/kiv1_ids.h"

namespace {

using res::ControlKind;
using res::DialogControl;
// The labels share this one id, so a call that takes a control id cannot single one of them out. A
// label whose text must change at run time needs an id of its own.
constexpr uint16_t kStatic = IDC_STATIC;
// Eight vertical units are one font height, so a label holds a single line. Fields start 10 units
// below their label's top: a label at 5 ends at 13 and its field begins at 15. The full-scale
// label needs three lines and therefore gives its own height, 24.
constexpr int16_t kLabelCy = 8;

// The function's name and the notes below it; the buttons in a column at the right.
constexpr DialogControl kCommentControls[] = {
    {ControlKind::LText, kStatic, "Function:", 10, 5, 95, kLabelCy, 0},
    {ControlKind::ReadOnlyEdit, IDC_FUNCTION, "", 10, 15, 95, 13, 0},
    {ControlKind::LText, kStatic, "Notes:", 10, 35, 130, kLabelCy, 0},
    {ControlKind::MultiLineEdit, IDC_NOTES, "", 10, 45, 130, 30, res::CS_TABSTOP},
    {ControlKind::DefPushButton, IDOK, "OK", 155, 10, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 155, 30, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_HELP, "Help", 155, 50, 50, 14, res::CS_TABSTOP},
};

// Texts of the recording at the top, then the term and maxima, then the error counts in two rows.
constexpr DialogControl kStatisticsControls[] = {
    {ControlKind::LText, kStatic, "Title:", 10, 5, 135, kLabelCy, 0},
    {ControlKind::MultiLineEdit, IDC_TITLE, "", 10, 15, 135, 23, res::CS_TABSTOP},
    {ControlKind::LText, kStatic, "Filename:", 10, 40, 135, kLabelCy, 0},
    {ControlKind::ReadOnlyEdit, IDC_FILENAME, "", 10, 50, 135, 12, 0},
    {ControlKind::LText, kStatic, "Date and Time:", 10, 65, 135, kLabelCy, 0},
    {ControlKind::ReadOnlyEdit, IDC_DATETIME, "", 10, 75, 135, 12, 0},
    {ControlKind::LText, kStatic, "Source:", 10, 90, 135, kLabelCy, 0},
    {ControlKind::Edit, IDC_SOURCE, "", 10, 100, 135, 12, res::CS_TABSTOP},
    {ControlKind::LText, kStatic, "Term:", 10, 120, 45, kLabelCy, 0},
    {ControlKind::ReadOnlyEdit, IDC_TERM, "", 10, 130, 35, 12, 0},
    {ControlKind::LText, kStatic, "Maximum Level Left / Right:", 60, 120, 100, kLabelCy, 0},
    {ControlKind::ReadOnlyEdit, IDC_MAXLEFT, "", 60, 130, 35, 12, 0},
    {ControlKind::ReadOnlyEdit, IDC_MAXRIGHT, "", 110, 130, 35, 12, 0},
    {ControlKind::LText, kStatic, "Number of incorrect timesteps ", 10, 150, 150, kLabelCy, 0},
    {ControlKind::LText, kStatic, "No Lock:", 10, 160, 48, kLabelCy, 0},
    {ControlKind::ReadOnlyEdit, IDC_COUNT_NOLOCK, "", 10, 170, 35, 12, 0},
    {ControlKind::LText, kStatic, "Biph. Error:", 60, 160, 48, kLabelCy, 0},
    {ControlKind::Edit, IDC_COUNT_BIPHASE, "", 60, 170, 35, 12, 0},
    {ControlKind::LText, kStatic, "Parity Error:", 110, 160, 48, kLabelCy, 0},
    {ControlKind::Edit, IDC_COUNT_PARITY, "", 110, 170, 35, 12, 0},
    {ControlKind::LText, kStatic, "CRC-Error:", 160, 160, 48, kLabelCy, 0},
    {ControlKind::ReadOnlyEdit, IDC_COUNT_CRC, "", 160, 170, 35, 12, 0},
    {ControlKind::LText, kStatic, "Not Valid:", 10, 185, 48, kLabelCy, 0},
    {ControlKind::ReadOnlyEdit, IDC_COUNT_VALIDITY, "", 10, 195, 35, 12, 0},
    {ControlKind::LText, kStatic, "Over Left / Right:", 60, 185, 64, kLabelCy, 0},
    {ControlKind::ReadOnlyEdit, IDC_COUNT_OVERLEFT, "", 60, 195, 25, 12, 0},
    {ControlKind::ReadOnlyEdit, IDC_COUNT_OVERRIGHT, "", 90, 195, 25, 12, 0},
    {ControlKind::LText, kStatic, "Number of Fullscale samples for over:", 125, 190, 64, 24, 0},
    {ControlKind::ReadOnlyEdit, IDC_OVERTEXT, "", 190, 195, 10, 12, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 160, 10, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 160, 30, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_HELP, "Help", 160, 50, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_COMMENT, "Comment...", 160, 85, 50, 14, res::CS_TABSTOP},
};

} // namespace

// Callers open the dialog by the name string, so renaming it means changing them too. Both edit
// fields start empty, and the dialog procedure has to fill them, normally on WM_INITDIALOG. The
// buttons end at 155 + 50 = 205 of 212 units, which leaves a margin of 7.
const res::DialogResource kiv1_comment_box = {
    "COMMENTBOX", "Comment", 30, 30, 212, 84, "MS Sans Serif", 8, kCommentControls, std::size(kCommentControls)};
// The error counts stand in columns 50 units apart (10, 60, 110, 160); a 48-unit label leaves a
// gap of 2 before the next one. The lowest fields end at 195 + 12 = 207 of 214, so another row
// needs a taller dialog. Help and Comment only send WM_COMMAND: the dialog stays open until the
// procedure calls end_dialog. The initialiser holds nothing but constants and addresses of static
// data, so it is ready before any dynamic initialisation in other files.
const res::DialogResource kiv1_statistics_box = {
    "STATISTICSBOX", "Statistics", 30, 30, 219, 214, "MS Sans Serif", 8, kStatisticsControls,
    std::size(kStatisticsControls)};
