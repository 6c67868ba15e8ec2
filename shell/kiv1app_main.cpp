// Entry of the measuring program: prepare the platform, then the program's own entry.
#include "platform/user.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    user::init_application(argc, argv);
    return WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
}
