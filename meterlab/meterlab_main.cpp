// Entry of the test program: answer --help and --version, prepare the platform, then the
// program's own entry.
#include "meterlab/meterlab.h"
#include "platform/program_options.h"
#include "platform/user.h"

namespace {

// Parses the options before anything else, so that help, version and wrong arguments end the
// program without touching the platform or the state.
constexpr program_options::Program kProgram = {
    "meterlab",
    "usage: meterlab [OPTION]\n"
    "The KIV-1 test program: one 16-bit peak level meter, its DSP program read from the DSK\n"
    "file \"level16.dsk\" in the current directory (else the one installed with it).\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Settings: KIV1.INI in $KIV1_WINDIR, else in $XDG_CONFIG_HOME/kiv1 (~/.config/kiv1).\n"};

} // namespace

int main(int argc, char** argv) {
    if (const program_options::Outcome args = program_options::parse(argc, argv, kProgram, 0); args.exit)
        return args.code;
    user::init_application(argc, argv);
    // Must come before the window exists: it sets idComDev to 0, by which EndComm knows a closed
    // port.
    reset_meterlab_state();
    // The previous instance is 0, so WinMain registers the window class on each start.
    return meterlab::WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
}
