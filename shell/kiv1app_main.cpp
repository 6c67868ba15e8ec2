// Entry of the measuring program: prepare the platform, then the program's own entry. One
// optional argument names an analyser file to show in the file viewer or a channel status file
// (".cst") to load into the modifier ("open with").
#include "platform/user.h"
#include "shell/shell.h"

#include <cstdio>

int main(int argc, char** argv) {
    user::init_application(argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [FILE.erl | FILE.cst]\n", argv[0]);
        return 2;
    }
    return WinMain(user::instance(), 0, argc == 2 ? argv[1] : "", SW_SHOWNORMAL);
}
