// The dialogs of the Tools menu: "SERIALPORTS" (Serial Ports).
#include "resources/kiv1_resources.h"

#include <iterator>

#include "platform/user.h"
#include "resources/kiv1_ids.h"

namespace {

using res::ControlKind;
using res::DialogControl;
constexpr uint16_t kStatic = IDC_STATIC;

// The COM ports in a list at the left with what the chosen one leads to beside it, the machine's
// ports in a list, the chosen entry's state under it, the network port, the buttons at the bottom.
constexpr DialogControl kSerialPortsControls[] = {
    {ControlKind::LText, kStatic, "COM Port", 8, 6, 40, 8, 0},
    {ControlKind::ListBox, IDC_SP_PORT, "", 8, 16, 40, 40, res::CS_TABSTOP},
    {ControlKind::LText, kStatic, "leads to", 56, 6, 100, 8, 0},
    {ControlKind::ReadOnlyEdit, IDC_SP_NOW, "", 56, 16, 294, 12, 0},
    {ControlKind::LText, IDC_SP_NOWSTATE, "", 56, 32, 294, 24, 0},
    {ControlKind::LText, kStatic, "Serial ports of this machine:", 8, 62, 200, 8, 0},
    {ControlKind::ListBox, IDC_SP_LIST, "", 8, 72, 342, 64, res::CS_TABSTOP},
    {ControlKind::LText, IDC_SP_WHY, "", 8, 138, 342, 16, 0},
    {ControlKind::LText, kStatic, "or a network port (host:port, RFC 2217):", 8, 160, 150, 8, 0},
    {ControlKind::Edit, IDC_SP_NET, "", 160, 158, 120, 12, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_SP_REFRESH, "Refresh", 8, 176, 50, 14, res::CS_TABSTOP},
    {ControlKind::DefPushButton, IDOK, "OK", 244, 176, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 300, 176, 50, 14, res::CS_TABSTOP},
};

} // namespace

const res::DialogResource kiv1_serial_ports = {
    "SERIALPORTS", "Serial Ports", 30, 30, 358, 196, "MS Sans Serif", 8, kSerialPortsControls,
    std::size(kSerialPortsControls)};
