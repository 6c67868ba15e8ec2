// The dialogs of the Tools menu: "SERIALPORTS" (Serial Ports).
#include "resources/kiv1_resources.h"

#include <iterator>

#include "platform/user.h"
#include "resources/kiv1_ids.h"

namespace {

using res::ControlKind;
using res::DialogControl;
constexpr uint16_t kStatic = IDC_STATIC;

// The COM port and what it leads to at the top, the machine's ports in a list, the chosen entry's
// state under it, the network port, the buttons along the bottom.
constexpr DialogControl kSerialPortsControls[] = {
    {ControlKind::LText, kStatic, "COM Port", 8, 8, 34, 8, 0},
    {ControlKind::DropDownList, IDC_SP_PORT, "", 44, 6, 44, 60, res::CS_TABSTOP},
    {ControlKind::ReadOnlyEdit, IDC_SP_NOW, "", 94, 6, 256, 12, 0},
    {ControlKind::LText, IDC_SP_NOWSTATE, "", 8, 22, 342, 16, 0},
    {ControlKind::LText, kStatic, "Serial ports of this machine:", 8, 40, 200, 8, 0},
    {ControlKind::ListBox, IDC_SP_LIST, "", 8, 50, 342, 72, res::CS_TABSTOP},
    {ControlKind::LText, IDC_SP_WHY, "", 8, 124, 342, 16, 0},
    {ControlKind::LText, kStatic, "or a network port (host:port, RFC 2217):", 8, 144, 150, 8, 0},
    {ControlKind::Edit, IDC_SP_NET, "", 160, 142, 120, 12, res::CS_TABSTOP},
    {ControlKind::PushButton, IDC_SP_REFRESH, "Refresh", 8, 160, 50, 14, res::CS_TABSTOP},
    {ControlKind::DefPushButton, IDOK, "OK", 244, 160, 50, 14, res::CS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 300, 160, 50, 14, res::CS_TABSTOP},
};

} // namespace

const res::DialogResource kiv1_serial_ports = {
    "SERIALPORTS", "Serial Ports", 30, 30, 358, 180, "MS Sans Serif", 8, kSerialPortsControls,
    std::size(kSerialPortsControls)};
