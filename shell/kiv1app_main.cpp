// Entry of the measuring program: answer --help and --version, prepare the platform, then the
// program's own entry. One optional argument names an analyser file to show in the file viewer or
// a channel status file (".cst") to load into the modifier ("open with").
#include "platform/program_options.h"
#include "platform/user.h"
#include "shell/shell.h"

namespace {

constexpr program_options::Program kProgram = {
    "KIV1APP",
    "usage: KIV1APP [OPTION] [FILE]\n"
    "The KIV-1 measuring program for digital audio interfaces (AES/EBU, S/PDIF): level meters,\n"
    "channel status display and modifier, error and level analyser, over the measuring unit on\n"
    "a serial port (or in demo mode without it).\n"
    "\n"
    "FILE, a recording (.erl) or a channel status file (.cst), opens in the error and level\n"
    "file viewer or in the channel status modifier.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --             the next argument is the FILE, even when it begins with \"-\"\n"
    "\n"
    "Settings: KIV1.INI in $KIV1_WINDIR, else in $XDG_CONFIG_HOME/kiv1 (~/.config/kiv1).\n"};

} // namespace

int main(int argc, char** argv) {
    const program_options::Outcome args = program_options::parse(argc, argv, kProgram, 1);
    if (args.exit) return args.code;
    user::init_application(argc, argv);
    return WinMain(user::instance(), 0, args.operand ? args.operand : "", SW_SHOWNORMAL);
}
