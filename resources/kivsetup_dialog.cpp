// The installer's dialog "InstallDialog": where to install.
#include "resources/kivsetup_resources.h"

#include <iterator>

#include "platform/user.h"

namespace {

using res::ControlKind;
using res::DialogControl;

// Lays out the installer's single form, a directory edit with OK and Cancel, and publishes it by
// name. The label spells its umlaut as the single byte \xFC; the escape ends there only because
// the following "r" is no hex digit.
constexpr DialogControl kInstallControls[] = {
    {ControlKind::CText, 0xFFFF, "Verzeichnis f\xFCr die Installation:", 10, 10, 118, 10, 0},
    {ControlKind::Edit, IDC_INSTALL_DIR, "", 10, 25, 120, 13, res::CS_TABSTOP},
    {ControlKind::DefPushButton, IDOK, "OK", 10, 50, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 80, 50, 50, 14, res::CS_TABSTOP},
};

} // namespace

const res::DialogResource kivsetup_install_dialog = {
    "InstallDialog", "KIV-1 Setup", 0, 0, 138, 74, "MS Sans Serif", 8, kInstallControls, std::size(kInstallControls)};
