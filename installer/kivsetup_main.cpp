// Entry of the installer: answer --help and --version, prepare the platform, then the program's
// own entry.
#include "installer/installer.h"
#include "platform/program_options.h"
#include "platform/user.h"

namespace {

// Runs the installer from an ordinary command line: the options are parsed against this table
// first, and unless they end the run, WinMain takes over and its result becomes the exit status.
constexpr program_options::Program kProgram = {
    "kivsetup",
    "usage: kivsetup [OPTION]\n"
    "The KIV-1 installer: asks for a target directory (C:\\OXA_KIV, C: being the home\n"
    "directory), copies KIV1APP.E__ and KIV1.H__ from its own directory into it as KIV1APP.EXE\n"
    "and KIV1.HLP, and adds the folder \"OXA-EVAL\" to the desktop's applications menu.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"};

} // namespace

int main(int argc, char** argv) {
    // Parsed before init_application, so that --help and --version answer without the user layer
    // being started.
    if (const program_options::Outcome args = program_options::parse(argc, argv, kProgram, 0); args.exit)
        return args.code;
    user::init_application(argc, argv);
    return WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
}
