// The About box "AboutBox".
#include "resources/kiv1_resources.h"

#include <iterator>

#include "platform/user.h"
#include "resources/kiv1_ids.h"

namespace {

using res::ControlKind;
using res::DialogControl;

// OK is centred in the 160-unit width: (160 - 40) / 2 = 60. The texts end at 36 + 112 = 148,
// matching the icon's 12-unit margin.
constexpr DialogControl kAboutControls[] = {
    {ControlKind::Icon, IDC_STATIC, "DSP", 12, 12, 18, 20, 0},
    {ControlKind::CText, IDC_STATIC, "OXA Tonalyx KIV-1", 36, 10, 112, 10, 0},
    {ControlKind::CText, IDC_STATIC, "Version 1.0", 36, 22, 112, 10, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 60, 40, 40, 14, res::CS_TABSTOP},
};

} // namespace

// std::size counts the array, so an added control needs only its row and enough dialog height.
const res::DialogResource kiv1_about_box = {
    "AboutBox", "About KIV-1 ", 40, 40, 160, 62, "MS Sans Serif", 8, kAboutControls, std::size(kAboutControls)};
