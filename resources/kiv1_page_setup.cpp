// The Page Setup dialog "PAGEBOX": the margins in centimetres in a group at the left, the
// buttons in a column at the right with "Font..." below them.
#include "resources/kiv1_resources.h"

#include <iterator>

#include "platform/user.h"
#include "resources/kiv1_ids.h"

namespace {

using res::ControlKind;
using res::DialogControl;
// Lays out the form for four print margins and publishes it as "PAGEBOX". Each margin row has a
// label, an edit and a "cm" text, with rows 20 units apart. The four margin labels have ids of
// their own, so they can be addressed at run time, while the "cm" texts share the static id and
// cannot be told apart by it.
constexpr uint16_t kStatic = IDC_STATIC;

// Array order is also the tab order: the buttons come first, then Left, Right, Top and Bottom. The
// edit ids do not follow that order (Left is 1081, Right 1078), so they must be used by name and
// not counted up from the first.
constexpr DialogControl kPageBoxControls[] = {
    {ControlKind::DefPushButton, IDOK, "OK", 120, 5, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 120, 24, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_HELP, "Help", 120, 44, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_PAGE_FONT, "Font...", 120, 80, 50, 14, res::CS_TABSTOP},
    {ControlKind::GroupBox, kStatic, "Margins", 10, 5, 95, 90, 0},
    {ControlKind::LText, IDC_PAGE_LEFT_TEXT, "Left:", 20, 20, 20, 8, 0},
    {ControlKind::Edit, IDC_PAGE_LEFT, "", 50, 15, 30, 13, res::CS_TABSTOP},
    {ControlKind::LText, IDC_PAGE_RIGHT_TEXT, "Right:", 20, 40, 25, 8, 0},
    {ControlKind::Edit, IDC_PAGE_RIGHT, "", 50, 35, 30, 13, res::CS_TABSTOP},
    {ControlKind::LText, IDC_PAGE_TOP_TEXT, "Top:", 20, 60, 25, 8, 0},
    {ControlKind::Edit, IDC_PAGE_TOP, "", 50, 55, 30, 13, res::CS_TABSTOP},
    {ControlKind::LText, IDC_PAGE_BOTTOM_TEXT, "Bottom:", 20, 80, 25, 8, 0},
    {ControlKind::Edit, IDC_PAGE_BOTTOM, "", 50, 75, 30, 13, res::CS_TABSTOP},
    {ControlKind::LText, kStatic, "cm", 85, 20, 12, 8, 0},
    {ControlKind::LText, kStatic, "cm", 85, 40, 12, 8, 0},
    {ControlKind::LText, kStatic, "cm", 85, 60, 12, 8, 0},
    {ControlKind::LText, kStatic, "cm", 85, 80, 12, 8, 0},
};

} // namespace

const res::DialogResource kiv1_page_box = {
    "PAGEBOX", "Page Setup", 30, 30, 178, 104, "MS Sans Serif", 8, kPageBoxControls, std::size(kPageBoxControls)};
