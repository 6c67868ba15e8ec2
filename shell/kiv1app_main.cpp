// Entry of the measuring program: prepare the platform, then the program's own entry. One
// optional argument names an analyser file to show in the file viewer ("open with").
#include "platform/user.h"
#include "shell/shell.h"

#include <cstdio>

int main(int argc, char** argv) {
    user::init_application(argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [FILE.erl]\n", argv[0]);
        return 2;
    }
    return WinMain(user::instance(), 0, argc == 2 ? argv[1] : "", SW_SHOWNORMAL);
}
